#include <algorithm>
#include <string>

#include "CommandFixture.h"
#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class PlayTest : public CommandFixture {
protected:
    static std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e["event"]);
        return names;
    }
    static std::string Joined(const std::vector<double>& taps) {
        std::string text;
        for (double t : taps) text += (text.empty() ? "" : ",") + std::to_string(t);
        return text;
    }
    static void ExpectTimesInOrder(const std::vector<nlohmann::json>& events) {
        for (std::size_t i = 1; i < events.size(); ++i)
            EXPECT_LE(events[i - 1]["time"].get<double>(), events[i]["time"].get<double>() + 1e-9) << events[i];
    }
};

TEST_F(PlayTest, TapsThatWinLevelOne) {
    // Level 1: an empty disc at 45 degrees per second; 0.4 s apart the arrows stand 18 degrees apart.
    const Run r = Levels({"play", "1", "--taps", "0.4,0.8,1.2"});
    EXPECT_EQ(r.status, 0) << r.Dump();
    const auto events = r.Json();
    const std::vector<std::string> expected = {"start", "tap",  "throw", "hit",    "settle",   "tap", "throw", "hit",
                                               "settle", "tap", "throw", "hit", "settle", "complete", "end"};
    ASSERT_EQ(Names(events), expected) << r.Dump();
    ExpectTimesInOrder(events);

    EXPECT_EQ(events[0]["time"], 0.0);
    EXPECT_EQ(events[0]["arrowsLeft"], 3);
    const double taps[] = {0.4, 0.8, 1.2};
    for (int k = 0; k < 3; ++k) {
        const auto& tap = events[static_cast<std::size_t>(1 + 4 * k)];
        const auto& thrown = events[static_cast<std::size_t>(2 + 4 * k)];
        const auto& hit = events[static_cast<std::size_t>(3 + 4 * k)];
        const auto& settle = events[static_cast<std::size_t>(4 + 4 * k)];
        EXPECT_NEAR(tap["time"].get<double>(), taps[k], kFrame / 2 + 1e-4);
        EXPECT_EQ(thrown["time"], tap["time"]) << "a tap during play throws in the frame it is read";
        EXPECT_EQ(thrown["arrowsToThrow"], 2 - k);
        // Five frames from the string to the disc at 25 units per second, then the 0.02 s settling time.
        EXPECT_EQ(hit["frame"].get<int>() - thrown["frame"].get<int>(), 5);
        EXPECT_EQ(settle["frame"].get<int>() - hit["frame"].get<int>(), 2);
        EXPECT_EQ(settle["arrowsLeft"], 2 - k);
    }
    // The disc turned 0.4 s x 45 = 18 degrees clockwise between two arrows: each stands 18 degrees further.
    EXPECT_NEAR(events[7]["angle"].get<double>() - events[3]["angle"].get<double>(), 18, 0.01);
    EXPECT_EQ(events[13]["time"], events[12]["time"]) << "complete comes with the last settle";
    EXPECT_EQ(events[14]["outcome"], "complete");
    EXPECT_EQ(events[14]["arrowsLeft"], 0);
}

TEST_F(PlayTest, TapsBeforePlayBeginsThrowNothing) {
    // Play begins 0.3 s after the level starts; the second tap is the first throw.
    const Run r = Levels({"play", "1", "--taps", "0.1,0.5"});
    EXPECT_EQ(r.status, 1) << "two arrows of three: the level stays open";
    EXPECT_EQ(Names(r.Json()), (std::vector<std::string>{"start", "tap", "tap", "throw", "hit", "settle", "end"}))
        << r.Dump();
    EXPECT_EQ(r.Json().back()["outcome"], "open");
    EXPECT_EQ(r.Json().back()["arrowsLeft"], 2);
}

TEST_F(PlayTest, ATapThatStrikesAStartingArrowFailsTheLevel) {
    // The first level that starts with arrows in the disc; one of them points straight down at the start,
    // and a throw as soon as play begins meets it before the disc has turned it away.
    const auto pack = LoadShipped("AllLevels");
    ASSERT_NE(pack, nullptr);
    const auto found = std::find_if(pack->allLevels.begin(), pack->allLevels.end(),
                                    [](const Level& l) { return l.initialDot >= 1; });
    ASSERT_NE(found, pack->allLevels.end());
    const int level = static_cast<int>(found - pack->allLevels.begin()) + 1;
    ASSERT_LT(found->rotationalSpeed * 8 * kFrame, 15) << "the disc must not turn the arrow away in time";

    const Run r = Levels({"play", std::to_string(level), "--taps", "0.35,0.6"});
    EXPECT_EQ(r.status, 1) << r.Dump();
    const auto events = r.Json();
    ExpectTimesInOrder(events);
    std::vector<std::string> names = Names(events);
    // The arrow may be caught by the disc in the same frame as it strikes; either way it is never counted.
    names.erase(std::remove(names.begin(), names.end(), "hit"), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"start", "tap", "throw", "strike", "fail", "end"})) << r.Dump();
    const auto at = [&](const char* name) {
        return *std::find_if(events.begin(), events.end(), [&](const nlohmann::json& e) { return e["event"] == name; });
    };
    EXPECT_LE(at("strike")["frame"].get<int>() - at("throw")["frame"].get<int>(), 5);
    EXPECT_EQ(at("strike")["arrowsLeft"], found->playingDot);
    EXPECT_EQ(at("fail")["time"], at("strike")["time"]) << "no rescue without a rewarded ad";
    EXPECT_EQ(events.back()["outcome"], "fail");
}

TEST_F(PlayTest, TheBotsTapsReplayToAWin) {
    const auto pack = LoadShipped("AllLevels");
    ASSERT_NE(pack, nullptr);
    for (int level : {120, 240}) {
        SCOPED_TRACE(level);
        LevelResult played;
        {
            PlayRig rig(pack);
            LevelBot bot(rig);
            played = bot.Play(level);
        }
        ASSERT_TRUE(played.won) << played.outcome;
        const Run r = Levels({"play", std::to_string(level), "--taps", Joined(played.tapTimes)});
        EXPECT_EQ(r.status, 0) << r.Dump();
        const auto names = Names(r.Json());
        EXPECT_EQ(std::count(names.begin(), names.end(), "settle"), pack->allLevels[level - 1].playingDot);
        EXPECT_EQ(std::count(names.begin(), names.end(), "strike"), 0);
        EXPECT_NEAR(r.Json().back()["time"].get<double>(), played.seconds, 1e-3);
    }
}

}  // namespace
