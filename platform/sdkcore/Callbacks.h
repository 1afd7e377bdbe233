#pragma once

// How a stand-in answers: later, as a real SDK does. A posted callback runs on a later frame than the one that
// posted it, once `delay` real seconds have passed (the unscaled clock: a full-screen ad stops the game clock and
// must still end), on the main thread, inside the engine's error guard. Callbacks run in the order they fall due,
// posting order among equals. They belong to the running engine: a new engine starts with none.

#include <cstdint>
#include <functional>
#include <string>

namespace sdk {

class Callbacks {
public:
    using Id = std::uint64_t;

    // `where` names the callback in the log line of an error it raises. Answers an id for Cancel.
    static Id Post(double delay, std::function<void()> callback, std::string where = "sdk callback");
    // A callback not yet run is dropped; an unknown or spent id does nothing.
    static void Cancel(Id id);
    static int pending();
};

}  // namespace sdk
