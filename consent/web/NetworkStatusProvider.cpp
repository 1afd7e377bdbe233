// NetworkStatusProvider in a web page: the browser asks (a HEAD request, no-cors, with the same time-out), so
// no thread and no libcurl. A cross-origin answer is opaque to the page, so any answer counts as reachable
// and only a failure or the time-out as not connected.
#include "consent/NetworkStatusProvider.h"

#include <emscripten.h>

#include "consent/UserConsentSettings.h"
#include "engine/Log.h"

namespace {

// Starts the request; answers its number for ConnectivityAnswer.
EM_JS(int, ConnectivityStart, (const char* address, int milliseconds), {
    var checks = Module['gyrelanceChecks'] = Module['gyrelanceChecks'] || {next: 1, answers: {}};
    var id = checks.next++;
    checks.answers[id] = -1;
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = setTimeout(function() {
        if (abort) abort.abort();
        if (checks.answers[id] === -1) checks.answers[id] = 0;
    }, milliseconds);
    fetch(UTF8ToString(address), {method: 'HEAD', mode: 'no-cors', cache: 'no-store', signal: abort ? abort.signal : undefined})
        .then(function() { if (checks.answers[id] === -1) checks.answers[id] = 1; },
              function() { if (checks.answers[id] === -1) checks.answers[id] = 0; })
        .finally(function() { clearTimeout(timer); });
    return id;
});

// -1 while the request runs, then 1 (an answer) or 0 (no answer), once: the answer is forgotten when read.
EM_JS(int, ConnectivityAnswer, (int id), {
    var checks = Module['gyrelanceChecks'];
    if (!checks || !(id in checks.answers)) return 0;
    var answer = checks.answers[id];
    if (answer !== -1) delete checks.answers[id];
    return answer;
});

}  // namespace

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
    const int id = ConnectivityStart(address_.c_str(), static_cast<int>(timeoutSeconds_ * 1000.0));
    auto answer = std::make_shared<int>(-1);
    engine::WaitUntil answered{[id, answer] {
        *answer = ConnectivityAnswer(id);
        return *answer != -1;
    }};
    co_await answered;
    if (*answer != 1) engine::Log::Info("connectivity check: no answer from " + address_);
    *status = *answer == 1 ? InternetConnectionStatus::Connected : InternetConnectionStatus::NotConnected;
    co_return *status;
}
