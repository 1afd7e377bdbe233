#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/BowControl.h"
#include "gameplay/DotRotator.h"
#include "gameplay/GamePlay.h"
#include "gameplay/InputManager.h"
#include "gameplay/Level.h"
#include "gameplay/LevelPack.h"
#include "gameplay/PlayFieldBuilder.h"
#include "feedback/AudioController.h"
#include "platform/haptics/Haptics.h"
#include "screens/HomeScreen.h"
#include "screens/UIController.h"
#include "progress/GameProgressManager.h"
#include "screens/GamePlayUI.h"

// A still disc with the given arrows; the other fields as the designed packs have them.
inline Level MakeLevel(int initialDot, int playingDot, float speed = 0, int direction = 0) {
    Level level;
    level.levelIndex = "test";
    level.rotationalSpeed = speed;
    level.initialDot = initialDot;
    level.playingDot = playingDot;
    level.initialDirection = direction;
    return level;
}

// The play field as the scene builds it, on a headless engine, with a level pack of the test's own and the
// real level lifecycle. Levels are added before the first one starts (the pack's records must not move).
class PlayFieldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::SetStore(&prefs);
        haptics::Haptics::Reset();
        InputManager::isTouchAvailable = true;
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
        pack = std::make_shared<LevelPack>();
    }

    void TearDown() override {
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
        engine.Clear();
        InputManager::isTouchAvailable = true;
        engine::Prefs::SetStore(nullptr);
    }

    // Level numbers count from 1 in the order of adding.
    int AddLevel(const Level& level) {
        pack->allLevels.push_back(level);
        return static_cast<int>(pack->allLevels.size());
    }

    // Builds the field and the managers it talks to.
    void Build() {
        engine::GameObject& holder = engine.CreateObject("Progress");
        holder.SetActive(false);
        progress = &holder.AddComponent<GameProgressManager>();
        progress->levelPack = pack;
        holder.SetActive(true);

        field = PlayFieldBuilder::BuildPlayField(engine);
        gamePlay = field.gamePlay;
        disc = field.dotRotator;
        pool = field.arrowPool;
        bow = field.bowControl;

        engine::GameObject& screen = engine.CreateObject("GamePlay");
        lifecycle = &screen.AddComponent<GamePlayUI>();
        lifecycle->gamePlay = gamePlay;

        // The screens the lifecycle opens, switched off until it does.
        engine::GameObject& controller = engine.CreateObject("UIController");
        controller.SetActive(false);
        screens = &controller.AddComponent<UIController>();
        screens->gameScreen = lifecycle;
        engine::GameObject& home = engine.CreateObject("HomeScreen");
        home.SetActive(false);
        screens->homeScreen = &home.AddComponent<HomeScreen>();
        completeScreen = &engine.CreateObject("LevelComplete");
        completeScreen->SetActive(false);
        failScreen = &engine.CreateObject("LevelFail");
        failScreen->SetActive(false);
        rescueScreen = &engine.CreateObject("RescueScreen");
        rescueScreen->SetActive(false);
        screens->levelCompleteScreen = completeScreen;
        screens->levelFailScreen = failScreen;
        screens->rescueScreen = rescueScreen;
        controller.SetActive(true);

        engine::GameObject& sound = engine.CreateObject("Audio");
        sound.SetActive(false);
        audio = &sound.AddComponent<AudioController>();
        audio->audioSource = &sound.AddComponent<engine::AudioSource>();
        audio->clip_shoot = engine::AudioClip::Create("shoot", 0.2f);
        audio->clip_fail = engine::AudioClip::Create("fail", 0.5f);
        audio->clip_success = engine::AudioClip::Create("success", 0.5f);
        audio->clip_click = engine::AudioClip::Create("click", 0.1f);
        sound.SetActive(true);
        engine.Step();
    }

    // The level lifecycle's start, as the screens call it; then the pause before taps throw.
    void StartLevel(int level) {
        lifecycle->SetLevel(level);
        engine.RunFor(GamePlay::kStartDelay + 0.05);
    }

    // A quick tap: down in one frame, up in the next (a new touch can only begin after that).
    void Tap() {
        engine.input().FeedTap(0, {200, 300});
        engine.Step();
        engine.Step();
    }
    // A throw and enough time for the arrow to reach the disc and settle.
    void Throw() {
        Tap();
        engine.RunFor(0.25);
    }

    // Arrows standing in the disc.
    std::vector<Arrow*> ArrowsInDisc() const {
        std::vector<Arrow*> found;
        disc->gameObject().GetComponentsInChildren<Arrow>(found);
        return found;
    }
    int ActiveArrows() const { return static_cast<int>(engine.FindObjectsOfType<Arrow>().size()); }
    // How often a sound effect has been played so far.
    int Played(std::string_view clip) const {
        int n = 0;
        for (const engine::AudioJournalEntry& e : engine::Audio::journal()) n += e.clipName == clip ? 1 : 0;
        return n;
    }
    int LightPulses() const {
        int n = 0;
        for (const haptics::JournalEntry& e : haptics::Haptics::journal())
            n += e.call == haptics::JournalEntry::Call::PlayPreset && e.preset == haptics::Preset::LightImpact;
        return n;
    }

    engine::MemoryPrefs prefs;
    engine::Engine engine;
    std::shared_ptr<LevelPack> pack;
    PlayFieldBuilder::Objects field;
    GameProgressManager* progress = nullptr;
    GamePlayUI* lifecycle = nullptr;
    UIController* screens = nullptr;
    engine::GameObject* completeScreen = nullptr;
    engine::GameObject* failScreen = nullptr;
    engine::GameObject* rescueScreen = nullptr;
    AudioController* audio = nullptr;
    GamePlay* gamePlay = nullptr;
    DotRotator* disc = nullptr;
    ArrowPool* pool = nullptr;
    BowControl* bow = nullptr;
};
