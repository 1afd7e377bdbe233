#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/lib/PlayRig.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Screen.h"
#include "engine/UiDrawList.h"
#include "gameplay/LevelPack.h"
#include "screens/UIController.h"

namespace {

// Presses find their target without building the draw list; over the game's real screens that must be the
// very graphic the full raycast answers first, at every point.
class PressTargetTest : public testing::Test {
protected:
    void SetUp() override {
        pack = LevelPack::Load(std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources" / "AllLevels.json");
        ASSERT_NE(pack, nullptr);
        rig = std::make_unique<PlayRig>(pack);
    }

    // Compares both answers over a grid of screen points; answers how many points hit something.
    int CompareOverScreen() {
        engine::Engine& engine = rig->engine();
        const int w = engine::Screen::width(), h = engine::Screen::height();
        int hit = 0;
        for (int y = 0; y <= h; y += h / 48)
            for (int x = 0; x <= w; x += w / 27) {
                const engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
                const auto all = engine::EventSystem::RaycastAll(engine, p);
                engine::Graphic* top = engine::UiDrawList::TopRaycastTarget(engine, p);
                EXPECT_EQ(top, all.empty() ? nullptr : all.front().graphic) << "at " << x << ", " << y;
                hit += top != nullptr;
            }
        return hit;
    }

    std::shared_ptr<LevelPack> pack;
    std::unique_ptr<PlayRig> rig;
};

TEST_F(PressTargetTest, SameTargetAsTheFullRaycastOnEveryScreen) {
    SCOPED_TRACE("home");
    EXPECT_GT(CompareOverScreen(), 0) << "home has buttons";

    // Halfway through a fade the black cover, on a canvas sorted above the others, takes every press.
    rig->ui().OpenLevelSelectionScreenFromHomeScreen();
    rig->engine().RunFor(0.05);
    {
        SCOPED_TRACE("fading");
        EXPECT_GT(CompareOverScreen(), 0);
    }
    rig->engine().RunFor(1.0);
    {
        SCOPED_TRACE("level list");
        EXPECT_GT(CompareOverScreen(), 0);
    }

    rig->BeginLevel(1);
    rig->engine().RunFor(1.0);
    {
        SCOPED_TRACE("play");
        CompareOverScreen();
    }

    rig->ui().ShowMessage("A message over play");
    rig->engine().RunFor(0.5);
    {
        SCOPED_TRACE("dialog over play");
        EXPECT_GT(CompareOverScreen(), 0);
    }
}

}  // namespace
