#include "consent/NetworkStatusProvider.h"

#include <memory>

#include "consent/ConnectivityProbe.h"
#include "consent/UserConsentSettings.h"
#include "engine/Log.h"

NetworkStatusProvider::NetworkStatusProvider() : timeoutSeconds_(kTimeoutSeconds) {
    if (auto settings = UserConsentSettings::Load()) address_ = settings->connectionCheckLink;
}

NetworkStatusProvider::NetworkStatusProvider(std::string address, double timeoutSeconds)
    : address_(std::move(address)), timeoutSeconds_(timeoutSeconds) {}

engine::Task<InternetConnectionStatus> NetworkStatusProvider::CheckConnection() {
    if (!UserConsentSettings::IsWebAddress(address_)) {
        engine::Log::Warning("connectivity check: not an http or https address: '" + address_ + "'");
        *status_ = InternetConnectionStatus::NotConnected;
        co_return *status_;
    }
    const std::shared_ptr<InternetConnectionStatus> status = status_;
    const std::shared_ptr<ConnectivityProbe> probe = ConnectivityProbe::Start(address_, timeoutSeconds_);
    // A named awaiter: gcc 12 destroys a temporary one holding a capture twice.
    engine::WaitUntil answered{[probe] { return probe->Answered(); }};
    co_await answered;
    if (!probe->note().empty()) engine::Log::Info("connectivity check: " + probe->note());
    *status = probe->reachable() ? InternetConnectionStatus::Connected : InternetConnectionStatus::NotConnected;
    co_return *status;
}
