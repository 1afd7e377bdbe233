#include "platform/sdkcore/HttpLibrary.h"

#include <dlfcn.h>

namespace sdk {
namespace {

// The soname of the Debian package's library (libcurl4-openssl-dev's runtime), whose header we build with.
constexpr const char* kLibrary = "libcurl.so.4";

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

std::string HttpLibrary::Open() {
    // Kept open for the rest of the run: requests may be under way on other threads until the end.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        return std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown error");
    }
    decltype(&curl_global_init) globalInit = nullptr;
    if (!Find(library, "curl_global_init", globalInit) || !Find(library, "curl_easy_init", easy_init) ||
        !Find(library, "curl_easy_setopt", easy_setopt) || !Find(library, "curl_easy_perform", easy_perform) ||
        !Find(library, "curl_easy_getinfo", easy_getinfo) || !Find(library, "curl_easy_cleanup", easy_cleanup) ||
        !Find(library, "curl_easy_strerror", easy_strerror))
        return std::string(kLibrary) + " lacks a function the game calls";
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::string("cannot start ") + kLibrary;
    return {};
}

const HttpLibrary* HttpLibrary::Get(std::string& error) {
    // Opened once, by whichever thread asks first; the others wait for it.
    static HttpLibrary library;
    static const std::string problem = library.Open();
    error = problem;
    return problem.empty() ? &library : nullptr;
}

}  // namespace sdk
