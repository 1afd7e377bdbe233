/*
 * Plays levels with a LevelBot on a PlayRig and compares the LevelResult it returns with the
 * level's own record and with the state of the game: stored progress, arrow pool and current
 * level. Most tests use Play, which carries a level to its end in one call; the rescue test uses
 * Begin, Step and Continue instead, so that it can put in a tap of its own and watch an ad midway.
 * The rig is built before the bot that plays on it, and a pack before both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/UiTesting.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/GamePlay.h"
#include "gameplay/LevelPack.h"
#include "monetization/AppLovinAdManager.h"
#include "platform/admediation/AdMediation.h"
#include "progress/GameProgressManager.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"

namespace {

// The path starts at the source directory given by the build, so the working directory does not
// matter. Callers assert that the pointer is not null before they use the pack.
std::shared_ptr<LevelPack> Shipped(const std::string& name) {
    return LevelPack::Load(std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources" / (name + ".json"));
}

// One parameter of BotWins: the pack's file name without .json, and a level number counted from 1.
struct Chosen {
    const char* pack;
    int level;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Chosen. Without it a failing case would show its parameter as raw bytes.
void PrintTo(const Chosen& c, std::ostream* out) { *out << c.pack << " level " << c.level; }

class BotWins : public testing::TestWithParam<Chosen> {};

TEST_P(BotWins, EveryArrowPlacedAsPredictedWithoutAStrike) {
    const auto pack = Shipped(GetParam().pack);
    ASSERT_NE(pack, nullptr);
    // Level numbers start at 1 and the vector at 0, so level 240 is read from index 239; at()
    // throws if the pack is shorter.
    const Level& record = pack->allLevels.at(static_cast<std::size_t>(GetParam().level - 1));
    PlayRig rig(pack);
    LevelBot bot(rig);
    const LevelResult r = bot.Play(GetParam().level);

    EXPECT_TRUE(r.won) << r.outcome;
    EXPECT_EQ(r.outcome, "won");
    // Taps, throws, hits and settles must each equal the number of arrows to place, so an arrow
    // lost at one stage shows up as a difference between two of these counts.
    EXPECT_EQ(r.taps, record.playingDot) << "no tap wasted on an empty bow";
    EXPECT_EQ(r.throws, record.playingDot);
    EXPECT_EQ(r.hits, record.playingDot);
    EXPECT_EQ(r.settles, record.playingDot);
    EXPECT_EQ(r.strikes, 0);
    EXPECT_EQ(r.predictionMisses, 0) << "the bot's model of the disc and the flight is exact";
    EXPECT_EQ(r.tapTimes.size(), static_cast<std::size_t>(r.taps));
    EXPECT_GT(r.difficulty, 0);
    EXPECT_EQ(rig.gamePlay().arrowRemaining, 0);
    // The level was completed through the game's own path: the progress is stored.
    EXPECT_EQ(rig.progress().GetLevelsCompleted(), GetParam().level);
    // Starting arrows, placed arrows and the two at the bow, each made once.
    EXPECT_EQ(rig.pool().spawnedCount(), std::max(record.initialDot, 0) + record.playingDot + 2);
}

INSTANTIATE_TEST_SUITE_P(BothPacks, BotWins,
                         testing::Values(Chosen{"AllLevels", 1}, Chosen{"AllLevels", 57}, Chosen{"AllLevels", 144},
                                         Chosen{"AllLevels", 234}, Chosen{"AllLevels", 240},
                                         Chosen{"LevelManager_relaunch_3a", 1}, Chosen{"LevelManager_relaunch_3a", 100},
                                         Chosen{"LevelManager_relaunch_3a", 200},
                                         Chosen{"LevelManager_relaunch_3a", 240}));

TEST(LevelBotTest, PlaysLevelAfterLevelOnOneGame) {
    const auto pack = Shipped("AllLevels");
    ASSERT_NE(pack, nullptr);
    PlayRig rig(pack);
    LevelBot bot(rig);
    // One rig and one bot serve all twelve levels, so state left behind by one level would disturb
    // the next.
    for (int level = 1; level <= 12; ++level) {
        const LevelResult r = bot.Play(level);
        EXPECT_TRUE(r.won) << "level " << level << ": " << r.outcome;
        EXPECT_EQ(r.predictionMisses, 0) << "level " << level;
    }
    EXPECT_EQ(rig.progress().GetLevelsCompleted(), 12);
    EXPECT_EQ(rig.lifecycle().currentLevelId, 12);
}

TEST(LevelBotTest, ARescuedStrikeIsPlayedOnToTheWinInTheSameAttempt) {
    const auto pack = Shipped("AllLevels");
    ASSERT_NE(pack, nullptr);
    PlayRig rig(pack);
    engine::Engine& engine = rig.engine();
    ASSERT_TRUE(engine.RunUntil([] { return AppLovinAdManager::Instance()->IsRewardedAvailable(); }, 30))
        << "the ad network starts and loads its rewarded ad";
    LevelBot bot(rig);
    bot.Begin(3);  // five arrows: one placed, one struck leaves few enough for the offer
    // Frame in which the first throw was seen; -1 until then.
    std::int64_t firstThrow = -1;
    bool fed = false;
    while (bot.Step()) {
        if (firstThrow < 0 && bot.result().throws == 1) firstThrow = engine.clock().frameCount;
        // The bot's first arrow is followed by one tap it did not plan. With the first throw seen
        // at frame 100, the tap is fed once the clock reaches 106, and fed keeps it from being
        // repeated.
        if (!fed && firstThrow >= 0 && engine.clock().frameCount >= firstThrow + 6) {
            engine.input().FeedTap(0, {static_cast<float>(engine::Screen::width()) / 2,
                                       static_cast<float>(engine::Screen::height()) / 2});
            fed = true;
        }
    }
    ASSERT_EQ(bot.result().outcome, "struck");
    engine::GameObject* offer = rig.ui().rescueScreen;
    ASSERT_TRUE(engine.RunUntil([&] { return offer->activeSelf(); }, 1.0)) << "the rescue offer opens";
    engine.RunFor(0.3);
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnRescue"));
    // Both conditions are needed: play can resume beneath an ad that is still on screen, and taps
    // would then go to the ad.
    ASSERT_TRUE(engine.RunUntil([&] { return rig.gamePlay().isGamePlay && !admediation::AdMediation::IsFullScreenAdShown(); },
                                60))
        << "the rewarded ad plays and pays";

    // The counts carry on from before the rescue: the strike stays in the result, and hits add up
    // to 1 + 4 = 5.
    bot.Continue();
    while (bot.Step()) {
    }
    const LevelResult& r = bot.result();
    EXPECT_TRUE(r.won) << r.outcome;
    EXPECT_EQ(r.strikes, 1);
    EXPECT_EQ(r.hits, 5) << "four placed after the rescue, the lost arrow given back among them";
    EXPECT_EQ(rig.progress().GetLevelsCompleted(), 3);
}

TEST(LevelBotTest, HarderLevelsScoreHigher) {
    const auto pack = Shipped("AllLevels");
    ASSERT_NE(pack, nullptr);
    // Each measurement gets a new rig and bot, so the first level played cannot affect the second.
    const auto difficulty = [&](int level) {
        PlayRig rig(pack);
        LevelBot bot(rig);
        return bot.Play(level).difficulty;
    };
    // An empty, slow disc against ten starting arrows and ten to place at changing speeds and directions.
    EXPECT_LT(difficulty(1) * 5, difficulty(240));
}

TEST(LevelBotTest, ALevelWithNoRoomIsLostNotWon) {
    // Every place around the disc is within reach of a starting arrow: no throw can land clear.
    auto pack = std::make_shared<LevelPack>();
    Level level;
    level.levelIndex = "Level 1";
    level.rotationalSpeed = 90;
    // Twenty-four arrows share 360 degrees, which leaves 15 degrees between neighbours on average.
    level.initialDot = 24;
    level.playingDot = 1;
    pack->allLevels.push_back(level);
    PlayRig rig(pack);
    LevelBot::Settings settings;
    // The bot never taps here, so nothing in play ends the level; this limit does, and the result
    // is a timeout.
    settings.maxLevelSeconds = 3;
    LevelBot bot(rig, settings);
    const LevelResult r = bot.Play(1);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.outcome, "timeout");
    EXPECT_EQ(r.taps, 0);
    EXPECT_GE(r.seconds, 3);
}

}  // namespace
