/*
 * Checks that a string is an http or https address and hands it to an external program as a child
 * process, without waiting for it. Open first collects finished children, then refuses the address
 * or spawns the program and records its pid. Reap drops ended children from that shared list, and
 * WaitAll blocks until the list can be emptied. A refusal or a failed start is both logged and
 * returned as text.
 */
#include "engine/backend/sdl/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/Log.h"

extern char** environ;

namespace engine {

SystemUrlOpener::SystemUrlOpener(std::string program) : program_(std::move(program)) {}

// Does not block: an opener that is still running is left to finish on its own.
SystemUrlOpener::~SystemUrlOpener() { Reap(); }

bool SystemUrlOpener::IsWebAddress(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    std::size_t rest = 0;
    if (startsWith("https://")) rest = 8;
    else if (startsWith("http://")) rest = 7;
    else return false;
    // A host must follow.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

namespace {
// The address as a log line may show it: control characters spelled out, so that none can forge a line.
std::string Printable(std::string_view url) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::optional<std::string> SystemUrlOpener::Open(std::string_view url) {
    Reap();
    if (!IsWebAddress(url)) {
        std::string error = "refused to open url '" + Printable(url) + "': only http and https links are opened";
        Log::Error(error);
        return error;
    }
    // argv needs writable, null-terminated strings, which a string_view does not promise, so both
    // are copied.
    std::string program = program_;
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // Returns the error number itself rather than setting errno, hence strerror(failed) below.
    const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        std::string error = "cannot open url '" + address + "': " + program + ": " + std::strerror(failed);
        Log::Error(error);
        return error;
    }
    children_.push_back(child);
    return std::nullopt;
}

void SystemUrlOpener::Reap() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) {
                                       int status = 0;
                                       // Zero means still running, so the pid stays. ECHILD means
                                       // there is nothing left to collect, and keeping the pid
                                       // would hold its entry for good.
                                       const pid_t done = waitpid(pid, &status, WNOHANG);
                                       return done == pid || (done < 0 && errno == ECHILD);
                                   }),
                    children_.end());
}

void SystemUrlOpener::WaitAll() {
    for (pid_t pid : children_) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

}  // namespace engine
