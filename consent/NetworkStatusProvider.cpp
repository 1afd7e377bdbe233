/*
 * Runs a blocking libcurl HEAD request on a detached thread while a coroutine polls for its end.
 * The two share a Request: the worker writes the status or failure and then sets done, and the
 * coroutine reads them only after seeing done. The outcome goes into the shared status that
 * ConnectionStatus also reads.
 */
#include "consent/NetworkStatusProvider.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "consent/UserConsentSettings.h"
#include "engine/Log.h"

namespace {

struct Request {
    std::atomic<bool> done{false};
    long status = 0;      // written before done
    std::string failure;  // empty on an answer
};

void StartCurl() {
    // Done once, before a worker starts: curl_easy_init would otherwise do it on the worker, and
    // global initialisation is not thread-safe in every libcurl build.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Head(const std::string& address, double timeoutSeconds, Request& request) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        request.failure = "the HTTP client could not be started";
        return;
    }
    char error[CURL_ERROR_SIZE] = {};
    // 5.0 seconds become 5000. Keep the time-out above zero, since libcurl takes a total of 0 as
    // no limit.
    const long milliseconds = static_cast<long>(timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect is taken as the answer: a 302, such as a network's login page may send, is
    // outside 200 to 299 and counts as NotConnected.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &request.status);
    } else {
        // libcurl may leave the error buffer empty, so the general text for the code stands in.
        request.failure = error[0] ? error : curl_easy_strerror(result);
    }
    curl_easy_cleanup(curl);
}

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
    StartCurl();
    // A share of its own, because the provider may be destroyed during the wait. After the
    // co_await, use only locals, not members.
    const std::shared_ptr<InternetConnectionStatus> status = status_;
    // The worker owns its share of the request, so that a check outlived by its provider still ends cleanly.
    auto request = std::make_shared<Request>();
    std::thread([request, address = address_, timeout = timeoutSeconds_] {
        Head(address, timeout, *request);
        // The release pairs with the acquire in the poll, so what Head wrote is visible once done
        // reads true.
        request->done.store(true, std::memory_order_release);
    }).detach();
    // A named awaiter: gcc 12 destroys a temporary one holding a capture twice.
    engine::WaitUntil answered{[request] { return request->done.load(std::memory_order_acquire); }};
    co_await answered;
    const bool success = request->failure.empty() && request->status >= 200 && request->status < 300;
    if (!request->failure.empty()) engine::Log::Info("connectivity check: " + request->failure);
    *status = success ? InternetConnectionStatus::Connected : InternetConnectionStatus::NotConnected;
    co_return *status;
}
