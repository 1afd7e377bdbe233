#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

// One session as the session counter reports it.
struct SessionInfo {
    // Durations in 100-nanosecond ticks, the unit the stored points in time use.
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    int currentSessionCount;      // from 1, since installation
    int currentSessionOfDay;      // from 1, on the current local calendar day
    TimeSpan durationSinceLastAccessed;       // zero when the game was never left before
    TimeSpan durationSinceFirstTimeAccessed;

    SessionInfo(int currentSessionCount, int currentSessionOfDay, TimeSpan durationSinceLastAccessed,
                TimeSpan durationSinceFirstTimeAccessed)
        : currentSessionCount(currentSessionCount),
          currentSessionOfDay(currentSessionOfDay),
          durationSinceLastAccessed(durationSinceLastAccessed),
          durationSinceFirstTimeAccessed(durationSinceFirstTimeAccessed) {}
};
