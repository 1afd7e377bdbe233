/*
 * Checks the state a launch leaves behind: the fixture's SetUp has built the scene and run one
 * frame before a test body begins, so the first expectations read finished start-up work. The
 * tests look at the screen stack, stored values, manager accessors, sound clips and screen
 * templates. The one on sessions and music also lets the clock run on, and measures its times from
 * that first frame.
 */
#include <optional>

#include "engine/Audio.h"
#include "feedback/AudioController.h"
#include "feedback/BGMusicController.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/SDKManager.h"
#include "pod/RookGamePod.h"
#include "scene/SceneSounds.h"
#include "tests/scene/SceneFixture.h"

namespace {

using StartUp = SceneFixture;

TEST_F(StartUp, OpensHomeAloneAsTheFirstScreen) {
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    EXPECT_TRUE(IsOpen("HomeScreen"));
    for (const char* closed :
         {"LevelSelectScreen", "LevelComplete", "LevelFail", "RescueScreen", "InfoScreen", "CommonMessageScreen"})
        EXPECT_FALSE(IsOpen(closed)) << closed;
    // Neither the HUD nor the play field (both named "GamePlay") before a level is chosen.
    EXPECT_FALSE(scene.hud.root->activeInHierarchy());
    // Both roots are reached through the scene's pointers, because IsOpen searches by name and the
    // two share one.
    EXPECT_FALSE(scene.playField.root->activeInHierarchy());
    EXPECT_FALSE(ui().IsGamePlay());
}

TEST_F(StartUp, ManagersTakeTheirCreationStepsBeforeTheFirstFrame) {
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The progress exists from the first start, and the player's seed has been drawn.
    EXPECT_TRUE(prefs.HasKey("LEVELS-CROSSED-NEW"));
    // A count of 0 could look the same with nothing stored, which is why the key itself is checked
    // too.
    EXPECT_EQ(Progress(), 0);
    const int seed = prefs.GetInt("UniquePlayerSeed");
    EXPECT_GE(seed, 1001);
    EXPECT_LE(seed, 1999);
    EXPECT_EQ(scene.progress->totalLevels, GameScene::kDesignedLevels);
    EXPECT_EQ(RookGamePod::RookGamePod::instance(), scene.pod);
    // The managers the game reaches through the accessor are the scene's.
    EXPECT_EQ(GamePlay::Instance(), scene.playField.gamePlay);
    // Identity is compared because the accessor makes a missing manager on a fresh object, so a
    // non-null answer alone would prove nothing.
    EXPECT_EQ(GamePlayUI::Instance(), scene.hud.gamePlayUI);
    EXPECT_EQ(AudioController::Instance(), scene.feedback.audioController);
    EXPECT_EQ(AppLovinAdManager::Instance(), scene.ads);
    EXPECT_EQ(SDKManager::Instance(), scene.sdk);
    EXPECT_EQ(InputManager::Instance()->eventSystem, scene.canvas.eventSystem);
}

TEST_F(StartUp, FirstSessionIsCountedHalfASecondInAndTheMusicStartsAfterOne) {
    std::optional<double> reportedAt;
    int sessions = 0;
    // Subscribing after SetUp is early enough, since the first report comes half a second after
    // the launch frame.
    SessionManager::OnSessionUpdatedEvent.Add(this, [&](const SessionInfo& info) {
        reportedAt = Now();
        sessions = info.currentSessionCount;
    });
    const double started = Now();  // the first frame, where the starts ran
    RunFor(0.4);
    EXPECT_FALSE(reportedAt);
    RunFor(1.0);
    ASSERT_TRUE(reportedAt);
    // One frame at 60 a second is about 0.0167 s, so a report between roughly 0.483 and 0.517 s
    // passes.
    EXPECT_NEAR(*reportedAt - started, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(prefs.GetInt("currentSessionCount"), 1);

    const auto& journal = engine::Audio::Of(engine()).entries();
    const engine::AudioJournalEntry* music = nullptr;
    for (const auto& entry : journal)
        if (entry.clipName == "BGMusic") music = &entry;
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(music->time - started, 1.0, 1.0 / 60 + 1e-6);
    engine::AudioSource* source = scene.feedback.musicSource;
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    // 0.4 + 1.0 + 3.1 makes 4.5 s since the first frame, about 3.5 s since the music began, by
    // which time its volume must have reached the maximum.
    RunFor(3.1);
    EXPECT_NEAR(source->volume(), scene.feedback.musicController->maxMusicVolume, 1e-3);
}

TEST_F(StartUp, SoundsHaveTheNamesEveryBackendKnows) {
    const struct {
        const engine::AudioClipRef& clip;
        const char* name;
    } clips[] = {
        {scene.feedback.audioController->clip_click, "ButtonClick"},
        {scene.feedback.audioController->clip_shoot, "ArrowShot"},
        {scene.feedback.audioController->clip_fail, "LevelFail"},
        {scene.feedback.audioController->clip_success, "LevelComplete"},
        {scene.feedback.musicController->clip_bgmusic, "BGMusic"},
    };
    for (const auto& c : clips) {
        ASSERT_NE(c.clip, nullptr) << c.name;
        EXPECT_EQ(c.clip->name(), c.name);
        EXPECT_GT(c.clip->length(), 0) << c.name;
        // Compared with synthesised() and not with true, so the test holds whether or not the
        // clips carry generated samples.
        EXPECT_EQ(c.clip->hasSamples(), SceneSounds::synthesised()) << c.name;
    }
}

TEST_F(StartUp, ScreenTemplatesAreRegisteredUnderTheirLoadPaths) {
    for (const char* name : {"HomeScreen", "LevelSelectScreen", "LevelComplete", "LevelFail", "RescueScreen",
                             "InfoScreen", "CommonMessageScreen", "ConsentSetting"})
        EXPECT_TRUE(engine::Resources::HasTemplate(std::string(UIController::kScreenTemplatePath) + name)) << name;
    // A copy made through the controller is a working screen: its close button closes it again.
    GameObject* info = ui().SpawnUIScreen("InfoScreen");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name(), "InfoScreen");
    EXPECT_EQ(Stack().back(), "InfoScreen");
    Step();
    ASSERT_TRUE(Press("BtnClose")) << Press("BtnClose").reason;
    Settle();
    EXPECT_FALSE(info->activeInHierarchy());
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

}  // namespace
