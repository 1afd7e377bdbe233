#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/StaticEvent.h"
#include "engine/Component.h"
#include "engine/Time.h"
#include "progress/SessionInfo.h"

// Counts sessions: one at launch, and one at every return from at least two minutes in the background.
// Points in time are stored as the decimal text of a signed 64-bit number: UTC ticks of 100 ns since
// 1 January of year 1, with the top bit set to mark a local time (so the number is negative).
class SessionManager : public engine::Component {
public:
    static inline StaticEvent<const SessionInfo&> OnSessionUpdatedEvent;

    bool isFreshLauched = true;
    SessionInfo::TimeSpan backgroundThreshHoldTimeSpan = std::chrono::seconds(120);
    std::optional<SessionInfo> currentSessionInfo;  // none before the first session

    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;

    void CheckForSessionStatus();
    const std::optional<SessionInfo>& getCurrentSessionInfo() const { return currentSessionInfo; }

    // The stored text of a point in time, and back (nothing when the text is not such a number).
    static std::string ToStoredText(engine::WallClock::TimePoint when);
    static std::optional<std::int64_t> UtcTicksFromStoredText(std::string_view text);
    static std::int64_t UtcTicks(engine::WallClock::TimePoint when);

private:
    // UTC ticks of the time stored under the key; nothing when missing or unreadable (with a warning).
    static std::optional<std::int64_t> ReadStoredTime(std::string_view key);
    static void StoreNow(std::string_view key);
};
