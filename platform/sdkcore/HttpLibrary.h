#pragma once

// libcurl, opened the first time a request needs it rather than when the program starts: the library and the
// thirty others it brings (TLS, compression, name lookups, directory services...) cost a start about as much
// as the rest of the game does, and most runs never ask the network anything before their first frames.
//
// The functions are libcurl's own, reached through the pointers below; curl_global_init has already run.

#include <curl/curl.h>

#include <string>

namespace sdk {

class HttpLibrary {
public:
    // The opened library, or null with a line saying why (the same line on every later call).
    static const HttpLibrary* Get(std::string& error);

    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;

private:
    HttpLibrary() = default;
    std::string Open();
};

}  // namespace sdk
