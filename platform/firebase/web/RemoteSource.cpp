// RemoteSource in a web page: an address is fetched by the browser (asynchronously, so no worker thread and
// no libcurl), a file is read from the page's own file system. Same contract as the desktop reader: poll
// done() from the main thread, at most kMaxBytes, one error line naming what went wrong.
#include "platform/firebase/RemoteSource.h"

#include "engine/DataFile.h"

#include <emscripten.h>
#include <emscripten/wget.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace firebase {
namespace {

// Readers whose fetch is under way, kept alive until it ends or times out.
struct Fetch {
    std::shared_ptr<RemoteSource> reader;
    int handle = 0;
};

std::map<RemoteSource*, Fetch>& Fetches() {
    static std::map<RemoteSource*, Fetch> fetches;
    return fetches;
}

}  // namespace

bool RemoteSource::IsAddress(const std::string& source) {
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

std::shared_ptr<RemoteSource> RemoteSource::Start(const std::string& source, double timeoutSeconds) {
    auto reader = std::make_shared<RemoteSource>();
    if (IsAddress(source)) Fetches()[reader.get()].reader = reader;
    reader->Run(source, timeoutSeconds);
    return reader;
}

void RemoteSource::Run(std::string source, double timeoutSeconds) {
    if (!IsAddress(source)) {
        engine::DataFile::Text file = engine::DataFile::Read(source, kMaxBytes);
        if (file.status == engine::DataFile::Text::Status::Missing) result_.error = "cannot be read: no such file";
        else if (!file) result_.error = file.reason;
        else {
            result_.ok = true;
            result_.body = std::move(file.text);
        }
        done_.store(true, std::memory_order_release);
        return;
    }
    // Each callback ends the fetch once: the first of answer, failure and time-out wins.
    static constexpr auto end = [](void* arg, Result result) {
        auto found = Fetches().find(static_cast<RemoteSource*>(arg));
        if (found == Fetches().end()) return;
        const std::shared_ptr<RemoteSource> reader = found->second.reader;
        Fetches().erase(found);
        reader->result_ = std::move(result);
        reader->done_.store(true, std::memory_order_release);
    };
    const int handle = emscripten_async_wget2_data(
        source.c_str(), "GET", "", this, 1,
        [](unsigned, void* arg, void* data, unsigned size) {
            Result result;
            if (size > kMaxBytes) {
                result.error = "larger than " + std::to_string(kMaxBytes) + " bytes";
            } else {
                result.ok = true;
                result.body.assign(static_cast<const char*>(data), size);
            }
            end(arg, std::move(result));
        },
        [](unsigned, void* arg, int status, const char* statusText) {
            Result result;
            result.error = status > 0 ? "HTTP status " + std::to_string(status)
                                      : std::string("cannot be fetched") + (statusText && *statusText ? ": " + std::string(statusText) : "");
            end(arg, std::move(result));
        },
        nullptr);
    Fetches()[this].handle = handle;
    emscripten_async_call(
        [](void* arg) {
            auto found = Fetches().find(static_cast<RemoteSource*>(arg));
            if (found == Fetches().end()) return;
            emscripten_async_wget2_abort(found->second.handle);
            Result result;
            result.error = "timed out";
            end(arg, std::move(result));
        },
        this, static_cast<int>(std::max(timeoutSeconds, 0.0) * 1000.0));
}

}  // namespace firebase
