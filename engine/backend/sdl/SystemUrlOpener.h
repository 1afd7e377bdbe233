#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace engine {

// Opens web links with the system's opener (xdg-open): started directly with the address as its one
// argument, never through a shell, so nothing in an address is ever run as a command. Only http and https
// addresses are handed over; anything else is refused with an error line naming it.
class SystemUrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open");
    ~SystemUrlOpener();
    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

    // Answers the error (also logged) when the address is refused or the opener cannot be started.
    std::optional<std::string> Open(std::string_view url);
    // An http or https address with a host and no spaces or control characters.
    static bool IsWebAddress(std::string_view url);

    // Collects openers that have finished (they are not waited for).
    void Reap();
    int running() const { return static_cast<int>(children_.size()); }
    // Waits for the openers started so far (tests).
    void WaitAll();

private:
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace engine
