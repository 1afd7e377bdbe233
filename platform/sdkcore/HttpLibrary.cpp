/*
 * Loads libcurl at run time and fills the function pointers that callers reach through Get. Open
 * looks the names up and runs curl's global start-up before any pointer is given out. Its outcome
 * is kept in a static, so a failure is not tried again in the same process.
 */
#include "platform/sdkcore/HttpLibrary.h"

#include <iterator>

#include "engine/SharedLibrary.h"

namespace sdk {
namespace {

// The soname of the Debian package's library (libcurl4-openssl-dev's runtime), whose header we build with.
constexpr const char* kLibrary = "libcurl.so.4";

// The order matters: Open casts found[0] to found[6] by position, so a name added or moved here
// needs its index changed there too.
constexpr const char* kNames[] = {"curl_global_init", "curl_easy_init",    "curl_easy_setopt",  "curl_easy_perform",
                                   "curl_easy_getinfo", "curl_easy_cleanup", "curl_easy_strerror"};

}  // namespace

std::string HttpLibrary::Open() {
    void* found[std::size(kNames)] = {};
    if (std::string problem = engine::OpenSharedLibrary(kLibrary, kNames, static_cast<int>(std::size(kNames)), found);
        !problem.empty())
        return problem;
    const auto globalInit = reinterpret_cast<decltype(&curl_global_init)>(found[0]);
    easy_init = reinterpret_cast<decltype(easy_init)>(found[1]);
    easy_setopt = reinterpret_cast<decltype(easy_setopt)>(found[2]);
    easy_perform = reinterpret_cast<decltype(easy_perform)>(found[3]);
    easy_getinfo = reinterpret_cast<decltype(easy_getinfo)>(found[4]);
    easy_cleanup = reinterpret_cast<decltype(easy_cleanup)>(found[5]);
    easy_strerror = reinterpret_cast<decltype(easy_strerror)>(found[6]);
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::string("cannot start ") + kLibrary;
    return {};
}

const HttpLibrary* HttpLibrary::Get(std::string& error) {
    // Opened once, by whichever thread asks first; the others wait for it.
    static HttpLibrary library;
    static const std::string problem = library.Open();
    // Assigned on success as well, which clears whatever text the caller's string held before.
    error = problem;
    return problem.empty() ? &library : nullptr;
}

}  // namespace sdk
