/*
 * Reads a configuration text from an http(s) address or a file on a detached thread and hands it
 * over through one atomic flag. Run picks ReadAddress or ReadFile on the new thread, stores what
 * it answers and then sets done_. The polling thread may look at result_ only once done() has
 * answered true. Both readers hold the text to kMaxBytes and report a failure as an error text
 * with ok left false.
 */
#include "platform/firebase/RemoteSource.h"

#include <thread>

#include "engine/DataFile.h"
#include "platform/sdkcore/HttpLibrary.h"

namespace firebase {
namespace {

struct Body {
    std::string text;
    bool tooLarge = false;
};

// libcurl hands over the body piece by piece, and an answer other than the bytes given makes it
// stop. The sum is tested before the append, so the text never outgrows the limit: with 1048000
// bytes held, a piece of 576 still fits, one of 577 is refused.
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
    const sdk::HttpLibrary* http = sdk::HttpLibrary::Get(result.error);
    if (!http) return result;
    CURL* curl = http->easy_init();
    if (!curl) {
        result.error = "cannot start an http client";
        return result;
    }
    Body body;
    char errorText[CURL_ERROR_SIZE] = {};
    // Fractions of a second survive: 0.1 becomes 100. The time-out must be at least 0.001, because
    // libcurl takes 0 as no overall limit.
    const long timeoutMs = static_cast<long>(timeoutSeconds * 1000);
    http->easy_setopt(curl, CURLOPT_URL, address.c_str());
    http->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Holds redirects to the same two schemes, so that an answer cannot lead on to a file.
    http->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    http->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    http->easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    http->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // a worker thread must not take signals
    http->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    http->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    http->easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    http->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    http->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = http->easy_perform(curl);
    long status = 0;
    http->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    http->easy_cleanup(curl);
    // Tested first, because a transfer ended by Append also fails in libcurl, whose general write
    // error would hide the reason. The status needs its own test: a 404 that arrives whole is
    // still CURLE_OK.
    if (body.tooLarge) {
        result.error = "answer larger than " + std::to_string(RemoteSource::kMaxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = errorText[0] ? errorText : http->easy_strerror(code);
    } else if (status < 200 || status >= 300) {
        result.error = "HTTP status " + std::to_string(status);
    } else {
        result.ok = true;
        result.body = std::move(body.text);
    }
    return result;
}

RemoteSource::Result ReadFile(const std::string& path) {
    RemoteSource::Result result;
    // Its size is checked before a byte is read, and only a regular file is read at all.
    engine::DataFile::Text file = engine::DataFile::Read(path, RemoteSource::kMaxBytes);
    if (file.status == engine::DataFile::Text::Status::Missing) result.error = "cannot be read: no such file";
    else if (!file) result.error = file.reason;
    else {
        result.ok = true;
        result.body = std::move(file.text);
    }
    return result;
}

}  // namespace

bool RemoteSource::IsAddress(const std::string& source) {
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

std::shared_ptr<RemoteSource> RemoteSource::Start(const std::string& source, double timeoutSeconds) {
    auto reader = std::make_shared<RemoteSource>();
    // The thread holds the reader, so a caller that stops polling leaves nothing dangling.
    std::thread([reader, source, timeoutSeconds] { reader->Run(source, timeoutSeconds); }).detach();
    return reader;
}

void RemoteSource::Run(std::string source, double timeoutSeconds) {
    result_ = IsAddress(source) ? ReadAddress(source, timeoutSeconds) : ReadFile(source);
    // Must follow the write of result_: the release store pairs with the acquire load in done().
    done_.store(true, std::memory_order_release);
}

}  // namespace firebase
