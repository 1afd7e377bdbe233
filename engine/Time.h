#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// The clocks of the running engine. Game time counts scaled seconds; unscaled time counts real seconds of
// frames. Both advance once per frame, at its start.
class Time {
public:
    static double time();                // game seconds since start (scaled)
    static float deltaTime();            // this frame's game seconds
    static double unscaledTime();        // real seconds of frames since start
    static float unscaledDeltaTime();    // this frame's real seconds
    static double realtimeSinceStartup() { return unscaledTime(); }
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
};

// The local date and time, injectable so that sessions and day keys can be tested.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    struct Local {
        int year, month, day;  // month 1..12, day 1..31
        int hour, minute, second;
        int dayOfYear;         // 1..366
        int utcOffsetSeconds;  // local time minus UTC
    };

    static TimePoint Now();
    static Local ToLocal(TimePoint when);
    static Local LocalNow() { return ToLocal(Now()); }

    // Tests: freeze the clock at a point in time, move it on, go back to the system clock.
    static void SetFixed(TimePoint when);
    static void Advance(std::chrono::system_clock::duration by);
    static void UseSystemClock();
    // A source of "now" of the caller's own.
    static void SetSource(std::function<TimePoint()> source);
    // Time that passed for the game but not for this process (a headless run's stay in the background
    // takes no real time): every later answer is that much later, whatever the source.
    static void MoveOn(std::chrono::system_clock::duration by);
};

}  // namespace engine
