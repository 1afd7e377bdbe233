/*
 * Turns the launch, pause, resume and quit callbacks into counted sessions, with the points in
 * time kept as text in the preference store. Start and a long enough return both schedule
 * CheckForSessionStatus after a short delay. That method raises the counters, works out the time
 * since the last access and since the first opening, and publishes the result as a SessionInfo.
 * Pausing and quitting write the times that a later check reads.
 */
#include "progress/SessionManager.h"

#include <charconv>
#include <string>

#include "common/Extensions.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {

constexpr const char* kFirstOpenKey = "firstOpenDate";
constexpr const char* kLastPauseKey = "lastPauseTime";
constexpr const char* kLastAccessedKey = "lastAccessedDate";
constexpr const char* kSessionCountKey = "currentSessionCount";
constexpr const char* kSessionOfDayPrefix = "currentSessionOfDay_";

constexpr float kSessionCheckDelay = 0.5f;

// Ticks from 1 January of year 1 to 1 January 1970, and the last tick of year 9999.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
// Clears the two top bits and keeps the lower 62. kMaxTicks, about 3.16e18, is below 2^62, about
// 4.61e18, so a valid time loses nothing.
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t kKindLocal = 0x8000'0000'0000'0000ull;

}  // namespace

std::int64_t SessionManager::UtcTicks(engine::WallClock::TimePoint when) {
    // floor rounds towards the past for times before 1970 too, where a plain cast would round
    // towards zero. One second after the epoch counts 10,000,000 ticks, so the result is
    // 621,355,968,010,000,000.
    const auto sinceEpoch = std::chrono::floor<SessionInfo::TimeSpan>(when.time_since_epoch());
    return kUnixEpochTicks + sinceEpoch.count();
}

std::string SessionManager::ToStoredText(engine::WallClock::TimePoint when) {
    const std::uint64_t bits = static_cast<std::uint64_t>(UtcTicks(when)) | kKindLocal;
    // Read as signed, the marked value is negative: the start of 1970 is stored as
    // -8602016068854775808.
    return std::to_string(static_cast<std::int64_t>(bits));
}

std::optional<std::int64_t> SessionManager::UtcTicksFromStoredText(std::string_view text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character that does not fit, so comparing end with last
    // refuses text such as "12x". A number too large for 64 bits arrives as an error.
    if (error != std::errc{} || end != last || text.empty()) return std::nullopt;
    // The two top bits only say which kind of time was stored; the ticks below them are read as UTC.
    const std::int64_t ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

std::optional<std::int64_t> SessionManager::ReadStoredTime(std::string_view key) {
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    const std::string text = engine::Prefs::GetString(key, "");
    std::optional<std::int64_t> ticks = UtcTicksFromStoredText(text);
    if (!ticks) {
        engine::Log::Warning("SessionManager: the time stored under \"" + std::string(key) + "\" is not a number (\"" +
                             text + "\"); treated as missing");
    }
    return ticks;
}

void SessionManager::StoreNow(std::string_view key) {
    engine::Prefs::SetString(key, ToStoredText(engine::WallClock::Now()));
}

void SessionManager::Start() {
    // Written only when missing or unreadable, so later launches keep the first date.
    if (!ReadStoredTime(kFirstOpenKey)) StoreNow(kFirstOpenKey);
    Invoke("CheckForSessionStatus", [this] { CheckForSessionStatus(); }, kSessionCheckDelay);
}

void SessionManager::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) {
        isFreshLauched = false;
        StoreNow(kLastPauseKey);
        StoreNow(kLastAccessedKey);
        return;
    }
    if (isFreshLauched) return;  // the start has scheduled its own check
    if (const auto paused = ReadStoredTime(kLastPauseKey)) {
        const std::int64_t away = UtcTicks(engine::WallClock::Now()) - *paused;
        // The default limit is 1,200,000,000 ticks: a return after 119 seconds leaves here, one
        // after exactly 120 seconds schedules a check. Without a readable pause time the check is
        // scheduled as well.
        if (away < backgroundThreshHoldTimeSpan.count()) return;  // the session goes on
    }
    Invoke("CheckForSessionStatus", [this] { CheckForSessionStatus(); }, kSessionCheckDelay);
}

void SessionManager::OnApplicationQuit() { StoreNow(kLastAccessedKey); }

void SessionManager::CheckForSessionStatus() {
    const engine::WallClock::TimePoint nowPoint = engine::WallClock::Now();
    const std::int64_t now = UtcTicks(nowPoint);

    const int count = engine::Prefs::HasKey(kSessionCountKey) ? Extensions::AddSaturated(engine::Prefs::GetInt(kSessionCountKey), 1) : 1;
    engine::Prefs::SetInt(kSessionCountKey, count);

    engine::Prefs::DeleteKey(kLastPauseKey);

    const engine::WallClock::Local local = engine::WallClock::ToLocal(nowPoint);
    // The local year and day number are part of the key, so a new day finds no stored value and
    // its count begins at 1 without a reset.
    const std::string dayKey =
        kSessionOfDayPrefix + std::to_string(local.year) + "_" + std::to_string(local.dayOfYear);
    const int ofDay = Extensions::AddSaturated(engine::Prefs::GetInt(dayKey, 0), 1);
    engine::Prefs::SetInt(dayKey, ofDay);

    // A missing time falls back to now and gives a span of zero. This method does not write the
    // last access, so the key still holds the latest pause or quit.
    const SessionInfo::TimeSpan sinceLast(now - ReadStoredTime(kLastAccessedKey).value_or(now));
    const SessionInfo::TimeSpan sinceFirst(now - ReadStoredTime(kFirstOpenKey).value_or(now));

    currentSessionInfo.emplace(count, ofDay, sinceLast, sinceFirst);
    OnSessionUpdatedEvent.Raise(*currentSessionInfo);
}
