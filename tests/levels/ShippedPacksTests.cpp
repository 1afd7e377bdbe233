/*
 * Checks the two level packs shipped under assets/Resources, as data and by simulation. The
 * parameterised tests run once for each pack name; each loads its pack through the fixture, which
 * also demands a load without logged errors, and stops at once if the result is null. The checks
 * go from the form of the records, through the ranges and the order in which difficulty rises, to
 * a frame by frame run of the disc's rotation. A last test loads both packs side by side to make
 * sure they are not the same.
 */
#include "engine/Log.h"
#include "gameplay/LevelPack.h"
#include "gameplay/PlayField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kResources = std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources";

class ShippedPack : public testing::TestWithParam<const char*> {
protected:
    std::shared_ptr<LevelPack> Load() {
        // The capture has to exist before the load starts, or errors logged while parsing would
        // not be counted.
        engine::LogCapture log;
        auto pack = LevelPack::Load(kResources / (std::string(GetParam()) + ".json"));
        // A failed expectation does not stop the load helper, so a null pack still reaches the
        // caller, and each test asserts on it before use.
        EXPECT_EQ(log.Errors(), 0) << log.Dump();
        return pack;
    }
};

TEST_P(ShippedPack, LoadsAndValidatesWith240LabelledLevels) {
    const auto pack = Load();
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->allLevels.size(), 240u);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems found.
    EXPECT_EQ(pack->Validate(), std::vector<std::string>{});
    for (std::size_t i = 0; i < pack->allLevels.size(); ++i) {
        // Labels count from 1 while the vector counts from 0: the record at index 0 must be "Level
        // 1" and the one at 239 "Level 240".
        EXPECT_EQ(pack->allLevels[i].levelIndex, "Level " + std::to_string(i + 1));
    }
}

// The ranges the designs keep to, beyond what the validator demands of any pack.
TEST_P(ShippedPack, StaysWithinTheDesignRanges) {
    const auto pack = Load();
    ASSERT_NE(pack, nullptr);
    for (const Level& level : pack->allLevels) {
        SCOPED_TRACE(level.levelIndex);
        EXPECT_GE(level.rotationalSpeed, 40);
        EXPECT_LE(level.rotationalSpeed, 260);
        EXPECT_GE(level.playingDot, 3);
        EXPECT_GE(level.initialDot, 0);
        EXPECT_LE(level.initialDot, 10);
        EXPECT_LE(level.initialDot + level.playingDot, PlayField::maxArrowsAroundDisc);
        // The delay is held to its range only where the twist is switched on; in other levels its
        // value is left unchecked.
        if (level.isDirectionChange) {
            EXPECT_GE(level.timeAfterDirectionIsChange, 1.5f);
            EXPECT_LE(level.timeAfterDirectionIsChange, 6.0f);
        }
        if (level.isRotationalSpeedChange) {
            EXPECT_GE(level.timeAfterRotationalSpeedIsChange, 1.5f);
            EXPECT_LE(level.timeAfterRotationalSpeedIsChange, 6.0f);
            EXPECT_GE(level.newRotationalSpeed, 40);
            EXPECT_LE(level.newRotationalSpeed, 260);
            // A switch to the same speed would pass both range checks and yet change nothing on
            // the disc.
            EXPECT_NE(level.newRotationalSpeed, level.rotationalSpeed);
        }
    }
}

TEST_P(ShippedPack, TeachesFirstAndEndsNearlyFull) {
    const auto pack = Load();
    ASSERT_NE(pack, nullptr);
    const auto& levels = pack->allLevels;
    for (int n = 1; n <= 10; ++n) {
        const Level& level = levels[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE(level.levelIndex);
        EXPECT_LE(level.rotationalSpeed, 110);
        EXPECT_LE(level.initialDot + level.playingDot, 12);
        EXPECT_FALSE(level.isDirectionChange);
        EXPECT_FALSE(level.isRotationalSpeedChange);
    }
    EXPECT_EQ(levels[0].initialDot, 0);

    // Each kind of twist arrives on its own before it is combined with another.
    const auto first = [&](auto has) {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (has(levels[i])) return static_cast<int>(i) + 1;
        }
        return 0;
    };
    const int starting = first([](const Level& l) { return l.initialDot > 0; });
    const int reversal = first([](const Level& l) { return l.isDirectionChange; });
    const int switching = first([](const Level& l) { return l.isRotationalSpeedChange; });
    const int both = first([](const Level& l) { return l.isDirectionChange && l.isRotationalSpeedChange; });
    EXPECT_GT(starting, 1);
    EXPECT_LT(starting, reversal);
    EXPECT_LT(reversal, switching);
    EXPECT_LT(switching, both);
    ASSERT_GT(both, 0);

    int crowded = 0;
    // Index 220 is level 221, so this looks at the last 20 levels and wants at least half of them
    // within two arrows of a full disc.
    for (std::size_t i = 220; i < levels.size(); ++i) {
        if (levels[i].initialDot + levels[i].playingDot >= PlayField::maxArrowsAroundDisc - 2) ++crowded;
    }
    EXPECT_GE(crowded, 10);
}

// Arrows land at the bottom of the disc, so every part of it must come round there: a disc that reverses
// before a full turn swings over one arc only. Run the disc as the game does: 60 frames a second, timers from
// the level's start, 0.3 s still before play.
TEST_P(ShippedPack, EveryPartOfTheDiscComesRoundToTheBottom) {
    const auto pack = Load();
    ASSERT_NE(pack, nullptr);
    for (const Level& level : pack->allLevels) {
        constexpr double dt = 1.0 / 60;
        std::vector<bool> seen(360);
        // 18 frames of 1/60 s are the 0.3 s of standstill. The timers below count from zero, so
        // the first swing is shorter than later ones: with a reversal after 2 s at 100 degrees per
        // second the disc turns about 170 degrees, then about 200 back, and covers too little to
        // pass.
        double now = 18 * dt, angle = 0;
        int direction = level.initialDirection != 0 ? 1 : -1;
        float speed = level.rotationalSpeed;
        double dueReverse = level.timeAfterDirectionIsChange, dueSwitch = level.timeAfterRotationalSpeedIsChange;
        // Twenty seconds is ample for a steady disc: the slowest allowed speed, 40 degrees per
        // second, gives 19.7 x 40 = 788 degrees, more than two turns.
        while (now < 20) {
            now += dt;
            if (level.isDirectionChange && now > dueReverse) {
                direction = -direction;
                // The next reversal is counted from the frame that noticed this one, not from the
                // moment it was due, so each period runs over by up to a frame.
                dueReverse = now + level.timeAfterDirectionIsChange;
            }
            if (level.isRotationalSpeedChange && now > dueSwitch) {
                // The speed is only ever a copy of one of the two values, so the exact comparison
                // tells which is in force.
                speed = speed == level.rotationalSpeed ? level.newRotationalSpeed : level.rotationalSpeed;
                dueSwitch = now + level.timeAfterRotationalSpeedIsChange;
            }
            const double next = angle + dt * direction * speed;
            // Marks each whole degree passed in the frame, not just its end: at 260 degrees per
            // second a frame covers more than 4 degrees and would leave gaps.
            for (double a = std::floor(std::min(angle, next)); a <= std::max(angle, next); a += 1) {
                // The double remainder brings negative angles into 0 to 359: -1 gives -1, then
                // 359, and -360 gives 0.
                seen[static_cast<std::size_t>(std::fmod(std::fmod(a, 360) + 360, 360))] = true;
            }
            angle = next;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 360) << level.levelIndex;
    }
}

// The values are file names without extension; the fixture's loader adds ".json".
INSTANTIATE_TEST_SUITE_P(Packs, ShippedPack, testing::Values("AllLevels", "LevelManager_relaunch_3a"));

TEST(ShippedPacks, RelaunchPackIsAVariantOfTheMainPack) {
    const auto main = LevelPack::Load(kResources / "AllLevels.json");
    const auto relaunch = LevelPack::Load(kResources / "LevelManager_relaunch_3a.json");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(relaunch, nullptr);
    // One differing level is enough to pass; this only catches one pack being a copy of the other.
    EXPECT_NE(main->allLevels, relaunch->allLevels);
}

}  // namespace
