/*
 * Sends one HEAD request from a detached worker thread and lets the main thread poll for the
 * outcome. Start launches the worker, Head fills in a shared Request, and the done flag hands that
 * Request over. Answered then copies the result into the probe's own fields, once.
 */
#include "consent/ConnectivityProbe.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdkcore/HttpLibrary.h"

namespace {

// The worker writes status and failure first and sets done last; the main thread reads neither
// before it has seen done.
struct Request {
    std::atomic<bool> done{false};
    long status = 0;      // written before done
    std::string failure;  // empty on an answer
};

void Head(const std::string& address, double timeoutSeconds, Request& request) {
    const sdk::HttpLibrary* http = sdk::HttpLibrary::Get(request.failure);
    if (!http) return;
    CURL* curl = http->easy_init();
    if (!curl) {
        request.failure = "the HTTP client could not be started";
        return;
    }
    char error[CURL_ERROR_SIZE] = {};
    const long milliseconds = static_cast<long>(timeoutSeconds * 1000);
    http->easy_setopt(curl, CURLOPT_URL, address.c_str());
    http->easy_setopt(curl, CURLOPT_NOBODY, 1L);
    http->easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds);
    http->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
    // Keeps libcurl from using signals for its time-outs, which does not suit a worker thread.
    http->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect is itself the answer: a 302 stays a 302, outside the range Answered accepts.
    http->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    http->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    http->easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = http->easy_perform(curl);
    if (result == CURLE_OK) {
        http->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &request.status);
    } else {
        request.failure = error[0] ? error : http->easy_strerror(result);
    }
    http->easy_cleanup(curl);
}

}  // namespace

struct ConnectivityProbe::Pending {
    Request request;
};

std::shared_ptr<ConnectivityProbe> ConnectivityProbe::Start(const std::string& address, double timeoutSeconds) {
    auto probe = std::shared_ptr<ConnectivityProbe>(new ConnectivityProbe(address));
    probe->pending_ = std::make_shared<Pending>();
    // The worker owns its share of the request, so that a check outlived by its provider still ends cleanly.
    std::thread([pending = probe->pending_, address, timeoutSeconds] {
        Head(address, timeoutSeconds, pending->request);
        pending->request.done.store(true, std::memory_order_release);
    }).detach();
    return probe;
}

bool ConnectivityProbe::Answered() {
    if (answered_) return true;
    const Request& request = pending_->request;
    // The acquire pairs with the worker's release store, so status and failure are complete once
    // done reads true.
    if (!request.done.load(std::memory_order_acquire)) return false;
    answered_ = true;
    // A 204 counts as reachable; a 404 does not, though its note stays empty because the transfer
    // itself worked.
    reachable_ = request.failure.empty() && request.status >= 200 && request.status < 300;
    note_ = request.failure;
    return true;
}
