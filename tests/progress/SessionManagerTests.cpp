/*
 * Checks when the session counter reports a new session, what it stores and which durations it
 * gives. Two clocks run apart: RunFor moves the engine's frames, which carry the half-second delay
 * before a report, while Advance moves the fixed wall clock, which gives the dates and the time
 * spent away. A test has to move each of them itself. The store and the list of reports belong to
 * the fixture and outlive an engine, so a second Launch() acts as a restart. The time zone is set
 * as well, because the day keys follow local time.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "progress/SessionManager.h"

using namespace std::chrono;
using engine::LogLevel;
using engine::WallClock;

namespace {

// 2026-03-10 12:00:00 UTC: day 69 of the year.
const WallClock::TimePoint kLaunch = sys_days{year{2026} / March / 10} + hours{12};

// The stored text, worked out here by hand: UTC ticks of 100 ns since 0001-01-01, top bit set.
std::string StoredText(WallClock::TimePoint when) {
    // Fractions of a second are cut off, which is enough because the callers here pass whole
    // seconds.
    const long long seconds = duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    // The constant is the number of ticks from 0001-01-01 to 1970-01-01, and one second is
    // 10,000,000 ticks.
    const unsigned long long ticks = 621355968000000000ULL + static_cast<unsigned long long>(seconds) * 10000000ULL;
    // With the top bit set the signed value is negative, so the stored text begins with a minus
    // sign.
    return std::to_string(static_cast<long long>(ticks | 0x8000000000000000ULL));
}

// Sets the time zone of the whole process for one scope and puts the former one back. Scopes may
// nest, as they are undone in reverse order.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // Copied at once, because the pointer from getenv may not survive the setenv that follows.
        if (const char* old = getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        // A variable that was not set before is removed again rather than left empty.
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

class SessionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::SetStore(&prefs);
        // A fixed clock makes the durations exact, so they can be compared with zero or whole
        // seconds.
        WallClock::SetFixed(kLaunch);
        SessionManager::OnSessionUpdatedEvent.Clear();
        SessionManager::OnSessionUpdatedEvent.Add(this, [this](const SessionInfo& info) { reported.push_back(info); });
    }
    void TearDown() override {
        // The listener holds the fixture's address and the event is static, so it must be removed
        // before the fixture goes.
        SessionManager::OnSessionUpdatedEvent.Clear();
        WallClock::UseSystemClock();
        engine::Prefs::SetStore(nullptr);
    }

    // A launch: a fresh engine with the session counter, run until its first session has been reported.
    SessionManager& Launch() {
        engine_.emplace();
        SessionManager& manager = engine_->CreateObject("SessionManager").AddComponent<SessionManager>();
        // Just past the half-second delay. The wall clock does not move meanwhile.
        engine_->RunFor(0.6);
        return manager;
    }
    // No frames run here, so after the return the delay before a possible report is still ahead,
    // and the test runs it.
    void Background(seconds away) {
        engine_->SendApplicationPause(true);
        WallClock::Advance(away);
        engine_->SendApplicationPause(false);
    }

    TimeZone zone{"UTC0"};
    engine::MemoryPrefs prefs;
    std::optional<engine::Engine> engine_;
    std::vector<SessionInfo> reported;
};

TEST_F(SessionManagerTest, FirstLaunchWritesTheFirstOpenDateAndReportsSessionOneHalfASecondLater) {
    engine_.emplace();
    SessionManager& manager = engine_->CreateObject("SessionManager").AddComponent<SessionManager>();
    engine_->Step();
    EXPECT_EQ(prefs.GetString("firstOpenDate"), StoredText(kLaunch));
    EXPECT_EQ(prefs.GetString("firstOpenDate").front(), '-');
    // Still short of the half second; the 0.2 s further down passes it.
    engine_->RunFor(0.4);
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(manager.getCurrentSessionInfo().has_value());
    engine_->RunFor(0.2);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].currentSessionCount, 1);
    EXPECT_EQ(reported[0].currentSessionOfDay, 1);
    // Nothing was stored before, so there is no earlier access to measure from and both durations
    // are zero.
    EXPECT_EQ(reported[0].durationSinceLastAccessed, SessionInfo::TimeSpan::zero());
    EXPECT_EQ(reported[0].durationSinceFirstTimeAccessed, SessionInfo::TimeSpan::zero());
    EXPECT_EQ(prefs.GetInt("currentSessionCount"), 1);
    // The key is made of the year and the day of the year: 31 + 28 + 10 = 69.
    EXPECT_EQ(prefs.GetInt("currentSessionOfDay_2026_69"), 1);
    ASSERT_TRUE(manager.getCurrentSessionInfo().has_value());
    EXPECT_EQ(manager.getCurrentSessionInfo()->currentSessionCount, 1);
    EXPECT_TRUE(manager.isFreshLauched);
}

TEST_F(SessionManagerTest, AReturnRightAfterLaunchReportsNothingExtra) {
    SessionManager& manager = Launch();
    // A return without a pause before it. It starts no session and, unlike a real stay away,
    // leaves isFreshLauched set.
    engine_->SendApplicationPause(false);
    engine_->RunFor(2);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(manager.isFreshLauched);
}

// The time away in seconds, and whether the return should start a new session.
struct BackgroundCase {
    int seconds;
    bool newSession;
};

class BackgroundTable : public SessionManagerTest, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundTable, OnlyTwoMinutesAwayOrMoreStartANewSession) {
    const BackgroundCase c = GetParam();
    SessionManager& manager = Launch();
    engine_->RunFor(5);
    // Moves the wall clock by the same five seconds as the frames, so the pause falls at kLaunch +
    // 5 s.
    WallClock::Advance(seconds{5});
    Background(seconds{c.seconds});
    EXPECT_FALSE(manager.isFreshLauched);
    EXPECT_EQ(prefs.GetString("lastAccessedDate"), StoredText(kLaunch + seconds{5}));
    engine_->RunFor(0.4);
    EXPECT_EQ(reported.size(), 1u) << "never before half a second";
    engine_->RunFor(0.2);
    if (!c.newSession) {
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(prefs.GetString("lastPauseTime"), StoredText(kLaunch + seconds{5})) << "kept until the next session";
        return;
    }
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].currentSessionCount, 2);
    // For the 120 s case this is 120 s since the last access and 5 + 120 = 125 s since the first.
    EXPECT_EQ(reported[1].durationSinceLastAccessed, seconds{c.seconds});
    EXPECT_EQ(reported[1].durationSinceFirstTimeAccessed, seconds{5 + c.seconds});
    EXPECT_FALSE(prefs.HasKey("lastPauseTime"));
    EXPECT_EQ(prefs.GetInt("currentSessionCount"), 2);
}

// 119 and 120 enclose the limit, which itself already counts as a new session. The names, such as
// "120s", keep to letters and digits, as the test framework requires.
INSTANTIATE_TEST_SUITE_P(Seconds, BackgroundTable,
                         ::testing::Values(BackgroundCase{60, false}, BackgroundCase{119, false},
                                           BackgroundCase{120, true}, BackgroundCase{121, true},
                                           BackgroundCase{3600, true}),
                         [](const ::testing::TestParamInfo<BackgroundCase>& info) {
                             return std::to_string(info.param.seconds) + "s";
                         });

TEST_F(SessionManagerTest, ShortStaysAwayDoNotAddUpButEachPauseRestartsTheWait) {
    Launch();
    // The two stays come to 200 s, beyond the limit of 120 s, but each is measured from its own
    // pause.
    Background(seconds{100});
    engine_->RunFor(1);
    Background(seconds{100});
    engine_->RunFor(1);
    EXPECT_EQ(reported.size(), 1u);
}

// POSIX zone strings count hours west of UTC as positive, so the "-9" below means nine hours
// ahead. Both stays exceed two minutes and start a session; the total goes on to 3 while the count
// of the day begins again at 1.
TEST_F(SessionManagerTest, SessionsOfADayCountUpAndLocalMidnightStartsANewDayKey) {
    // Nine hours ahead of UTC: local midnight of 11 March is 15:00 UTC on 10 March.
    TimeZone tokyo("JST-9");
    WallClock::SetFixed(sys_days{year{2026} / March / 10} + hours{13});  // 22:00 local, day 69
    Launch();
    Background(minutes{30});  // 22:30 local
    engine_->RunFor(1);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].currentSessionOfDay, 2);
    EXPECT_EQ(prefs.GetInt("currentSessionOfDay_2026_69"), 2);

    Background(minutes{90});  // 00:00 local, day 70, still 10 March in UTC
    engine_->RunFor(1);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[2].currentSessionCount, 3);
    EXPECT_EQ(reported[2].currentSessionOfDay, 1);
    EXPECT_EQ(prefs.GetInt("currentSessionOfDay_2026_70"), 1);
    EXPECT_EQ(prefs.GetInt("currentSessionOfDay_2026_69"), 2) << "old day keys stay";
}

TEST_F(SessionManagerTest, CountersAtTheTopOfTheIntRangeStayThere) {
    // This is the largest int, so adding one would overflow. The counters stay put and the session
    // is still reported.
    prefs.SetInt("currentSessionCount", 2147483647);
    prefs.SetInt("currentSessionOfDay_2026_69", 2147483647);
    Launch();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].currentSessionCount, 2147483647);
    EXPECT_EQ(reported[0].currentSessionOfDay, 2147483647);
    EXPECT_EQ(prefs.GetInt("currentSessionCount"), 2147483647);
}

// 5 January gives the suffix "5", not "005".
TEST_F(SessionManagerTest, DayKeysHaveNoLeadingZeros) {
    WallClock::SetFixed(sys_days{year{2027} / January / 5} + hours{9});
    Launch();
    EXPECT_TRUE(prefs.HasKey("currentSessionOfDay_2027_5"));
}

TEST_F(SessionManagerTest, ClosingStoresTheTimeOfLeavingForTheNextLaunch) {
    Launch();
    WallClock::Advance(minutes{10});
    engine_->SendApplicationQuit();
    EXPECT_EQ(prefs.GetString("lastAccessedDate"), StoredText(kLaunch + minutes{10}));
    // Ends the first engine; the store and the reports remain, which is why two reports are
    // expected below.
    engine_.reset();

    WallClock::Advance(hours{3});
    Launch();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].currentSessionCount, 2);
    EXPECT_EQ(reported[1].durationSinceLastAccessed, hours{3});
    // The first launch ran for 10 minutes and the game was closed for 3 hours, so the first open
    // lies 3:10 h back.
    EXPECT_EQ(reported[1].durationSinceFirstTimeAccessed, hours{3} + minutes{10});
    EXPECT_EQ(prefs.GetString("firstOpenDate"), StoredText(kLaunch)) << "written once only";
}

TEST_F(SessionManagerTest, AnUnreadableLastAccessedDateCountsAsMissing) {
    prefs.SetString("lastAccessedDate", "yesterday");
    engine::LogCapture log;
    Launch();
    ASSERT_EQ(reported.size(), 1u);
    // The bad text leads to one warning and the same zero as on a first launch.
    EXPECT_EQ(reported[0].durationSinceLastAccessed, SessionInfo::TimeSpan::zero());
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"lastAccessedDate\""), 1) << log.Dump();
}

TEST_F(SessionManagerTest, AnUnreadableFirstOpenDateIsWrittenAnewAtStart) {
    prefs.SetString("firstOpenDate", "12:00 10.03.2026");
    engine::LogCapture log;
    Launch();
    EXPECT_EQ(prefs.GetString("firstOpenDate"), StoredText(kLaunch));
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"firstOpenDate\""), 1) << log.Dump();
    // The date has just been replaced by the present time, so nothing has passed since. at(0)
    // throws if no report came.
    EXPECT_EQ(reported.at(0).durationSinceFirstTimeAccessed, SessionInfo::TimeSpan::zero());
}

TEST_F(SessionManagerTest, AnUnreadablePauseTimeStartsANewSessionOnReturn) {
    Launch();
    engine_->SendApplicationPause(true);
    // Has to follow the pause, which writes this key itself. Ten seconds alone would be too short
    // for a session, so the second report comes from the unreadable text.
    prefs.SetString("lastPauseTime", "not a time");
    WallClock::Advance(seconds{10});
    engine::LogCapture log;
    engine_->SendApplicationPause(false);
    engine_->RunFor(0.6);
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"lastPauseTime\""), 1) << log.Dump();
}

TEST_F(SessionManagerTest, AMissingPauseTimeStartsANewSessionOnReturn) {
    Launch();
    engine_->SendApplicationPause(true);
    // No time passes at all here, so the missing key alone brings the new session.
    prefs.DeleteKey("lastPauseTime");
    engine_->SendApplicationPause(false);
    engine_->RunFor(0.6);
    EXPECT_EQ(reported.size(), 2u);
}

TEST(SessionTimeText, ReadsBackWhatItWritesAndRefusesWhatIsNotANumber) {
    const WallClock::TimePoint when = kLaunch + milliseconds{1234};
    const std::string text = SessionManager::ToStoredText(when);
    ASSERT_TRUE(SessionManager::UtcTicksFromStoredText(text).has_value());
    EXPECT_EQ(*SessionManager::UtcTicksFromStoredText(text), SessionManager::UtcTicks(when));
    // 1234 ms at 10,000 ticks each make 12,340,000.
    EXPECT_EQ(SessionManager::UtcTicks(when) - SessionManager::UtcTicks(kLaunch), 12'340'000);
    // The whole text must be a number in range: refused are empty text, letters, trailing letters,
    // a leading space, a fraction, twenty digits that exceed 64 bits, and a sign alone.
    for (const char* bad : {"", "abc", "12abc", " 123", "1.5", "99999999999999999999", "-"})
        EXPECT_FALSE(SessionManager::UtcTicksFromStoredText(bad).has_value()) << bad;
}

}  // namespace
