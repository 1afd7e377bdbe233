#pragma once

#include <memory>
#include <string>

#include "consent/InternetConnectionStatus.h"
#include "engine/Routine.h"

// Whether the internet can be reached: an HTTP HEAD request to an address from the consent settings, with
// a time-out. The request runs beside the frame loop, which never waits for it; the check completes on the
// main thread, on the first frame after the answer.
class NetworkStatusProvider {
public:
    static constexpr double kTimeoutSeconds = 5.0;

    // The address of the consent settings ("connectionCheckLink").
    NetworkStatusProvider();
    explicit NetworkStatusProvider(std::string address, double timeoutSeconds = kTimeoutSeconds);

    InternetConnectionStatus ConnectionStatus() const { return *status_; }
    const std::string& address() const { return address_; }

    // Completes with the new status: Connected for a success status (2xx), NotConnected for any other
    // status, a time-out, a refused connection or an address that is not http or https.
    engine::Task<InternetConnectionStatus> CheckConnection();

private:
    std::string address_;
    double timeoutSeconds_;
    // Shared with a running check, which may end after the provider.
    std::shared_ptr<InternetConnectionStatus> status_ = std::make_shared<InternetConnectionStatus>(InternetConnectionStatus::Unknown);
};
