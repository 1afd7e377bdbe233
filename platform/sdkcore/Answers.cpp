#include "platform/sdkcore/Answers.h"

#include <chrono>
#include <thread>

#include "engine/Log.h"
#include "platform/sdkcore/Callbacks.h"

namespace sdk {
namespace {

bool& Replayable() {
    static bool replayable = true;
    return replayable;
}

// Waits on the main thread for a late worker, a millisecond at a time (the workers share no condition with
// the frame loop; an atomic flag is all they set).
bool WaitFor(const std::function<bool()>& ready, double patience) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each frame's try posts a copy of itself: nothing refers back to itself, so an engine that ends first frees
// everything with its pending callbacks.
struct Handover {
    std::function<bool()> ready;
    std::function<void(bool)> deliver;
    std::string where;
    double patience;

    void operator()() {
        if (ready()) {
            deliver(true);
        } else if (Replayable()) {
            const bool answered = WaitFor(ready, patience);
            if (!answered)
                engine::Log::Warning(where + ": no answer within " + std::to_string(static_cast<int>(patience)) +
                                     " s; handed over as failed, so this run may not replay alike");
            deliver(answered);
        } else {
            std::string name = where;
            Callbacks::Post(0, std::move(*this), std::move(name));
        }
    }
};

}  // namespace

void Answers::Hand(double delay, std::function<bool()> ready, std::function<void(bool)> deliver,
                   std::string where, double patience) {
    std::string name = where;
    Callbacks::Post(delay, Handover{std::move(ready), std::move(deliver), std::move(where), patience},
                    std::move(name));
}

void Answers::SetReplayable(bool replayable) { Replayable() = replayable; }

bool Answers::replayable() { return Replayable(); }

}  // namespace sdk
