/*
 * Reads a remote-configuration source, by libcurl for an address or from disk for a path, on a
 * detached thread per call. Start hands back a shared reader at once; the thread fills its result
 * and then raises the done flag, the only synchronisation between the two threads. Failures of
 * either kind come back as an error text in the result.
 */
#include "platform/firebase/RemoteSource.h"

#include <curl/curl.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace firebase {
namespace {

std::once_flag curlInit;

struct Body {
    std::string text;
    bool tooLarge = false;
};

// Called by libcurl for each piece received. Returning fewer bytes than were offered aborts the
// transfer; a body of exactly 1048576 bytes still passes.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t bytes = size * count;
    if (body->text.size() + bytes > RemoteSource::kMaxBytes) {
        body->tooLarge = true;
        return 0;  // ends the transfer with an error
    }
    body->text.append(data, bytes);
    return bytes;
}

RemoteSource::Result ReadAddress(const std::string& address, double timeoutSeconds) {
    RemoteSource::Result result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot start an http client";
        return result;
    }
    Body body;
    char errorText[CURL_ERROR_SIZE] = {};
    // Whole milliseconds: 0.25 s becomes 250. The limit covers the entire transfer, redirects
    // included.
    const long timeoutMs = static_cast<long>(timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited as well, so that an answer cannot lead the client to another kind of
    // address.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // a worker thread must not take signals
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Must come before the cleanup, which frees the handle the status is read from.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Tested before the curl code, because the abort in Append also shows up there, as a plain
    // write error.
    if (body.tooLarge) {
        result.error = "answer larger than " + std::to_string(RemoteSource::kMaxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (status < 200 || status >= 300) {
        // libcurl reports a completed 404 as CURLE_OK, so the status needs its own test.
        result.error = "HTTP status " + std::to_string(status);
    } else {
        result.ok = true;
        result.body = std::move(body.text);
    }
    return result;
}

RemoteSource::Result ReadFile(const std::string& path) {
    RemoteSource::Result result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "cannot be read";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        result.error = "cannot be read";
    } else if (text.str().size() > RemoteSource::kMaxBytes) {
        result.error = "larger than " + std::to_string(RemoteSource::kMaxBytes) + " bytes";
    } else {
        result.ok = true;
        result.body = text.str();
    }
    return result;
}

}  // namespace

bool RemoteSource::IsAddress(const std::string& source) {
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

std::shared_ptr<RemoteSource> RemoteSource::Start(const std::string& source, double timeoutSeconds) {
    // Once per process and before any worker exists, so that no two threads set libcurl up
    // together.
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto reader = std::make_shared<RemoteSource>();
    // The thread holds the reader, so a caller that stops polling leaves nothing dangling.
    std::thread([reader, source, timeoutSeconds] { reader->Run(source, timeoutSeconds); }).detach();
    return reader;
}

void RemoteSource::Run(std::string source, double timeoutSeconds) {
    result_ = IsAddress(source) ? ReadAddress(source, timeoutSeconds) : ReadFile(source);
    // The release store comes after the result is written and pairs with the acquire load in
    // done(): a caller that sees true also sees the complete result. result_ must not change
    // afterwards.
    done_.store(true, std::memory_order_release);
}

}  // namespace firebase
