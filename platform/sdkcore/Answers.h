#pragma once

// How an answer made outside the frame loop (a worker thread's request or file read, the browser's fetch)
// reaches the game. It is due `delay` seconds of the unscaled clock after it was asked for, the latency the
// stand-in's simulation sets, and it is handed over on the main thread by a posted callback (Callbacks.h):
//
// - in a replayable run (headless, scripted, a screenshot's run, tests: the default), at exactly the frame it
//   falls due. A worker that is not done by then is waited for, so that the same script and seed hand every
//   answer to the game on the same frame, whatever the machine's speed or the network's. The wait is bounded
//   by `patience` real seconds (a worker's own time-out should come first); past it the answer is handed over
//   as not come;
// - in a live run (a person at the window, the browser's page), at the first frame at or after that moment
//   at which the worker is done: no frame waits.

#include <functional>
#include <string>

namespace sdk {

class Answers {
public:
    // `ready` is asked on the main thread whether the worker is done (it must not block); `deliver` gets
    // whether it was (false only once patience ran out in a replayable run).
    static void Hand(double delay, std::function<bool()> ready, std::function<void(bool answered)> deliver,
                     std::string where, double patience = kDefaultPatience);

    static void SetReplayable(bool replayable);
    static bool replayable();

    static constexpr double kDefaultPatience = 60;
};

}  // namespace sdk
