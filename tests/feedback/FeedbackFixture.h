#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/UiTesting.h"
#include "feedback/AudioController.h"
#include "feedback/BGMusicController.h"
#include "feedback/FeedbackBuilders.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "platform/haptics/Haptics.h"
#include "progress/ProfileManager.h"
#include "screens/ScreenBuilders.h"
#include "tests/common/UiFixture.h"

namespace feedbacktest {

// A canvas with its event system, the input gate, the profile and the sound and haptics objects as the
// scene builds them. Stored settings go in Prepare(), before the profile reads them at its start.
class FeedbackFixture : public testcommon::UiFixture {
protected:
    void SetUp() override {
        ResetProcessState();
        engine::Camera::main().orthographicSize = 5;
        ProfileManager::OnSoundStatusChangedEvent.Clear();
        ProfileManager::OnHapticStatusChangedEvent.Clear();
        // The haptics journal file goes to a directory of this test program's own.
        engine::SetDataDirectory(std::filesystem::temp_directory_path() / "gyrelance-feedback-tests");
        haptics::Haptics::Reset();
        Prepare();

        canvas = ScreenBuilders::BuildUICanvas();
        GameObject& managers = engine.CreateObject("Managers");
        managers.AddComponent<InputManager>();
        profile = &managers.AddComponent<ProfileManager>();
        parts = FeedbackBuilders::BuildFeedback();
        engine.Step();
        engine::Audio::ClearJournal();
        haptics::Haptics::ClearJournal();
    }

    void TearDown() override {
        engine.Clear();
        InputManager::isTouchAvailable = true;
        haptics::Haptics::Reset();
        engine::SetDataDirectory({});
        engine::Prefs::SetStore(nullptr);
        engine::Resources::Clear();
        engine::Screen::Reset();
        engine::Camera::main().orthographicSize = 5;
    }

    virtual void Prepare() {}

    void Settle() { Run(0.3); }

    int Clicks() const { return ClipsPlayed(FeedbackBuilders::kClickClip); }
    std::size_t HapticCalls() const { return haptics::Haptics::journal().size(); }

    // A plain button on the canvas, in the middle of the screen.
    engine::Button& MakeButton(const std::string& name) {
        return ScreenBuilders::MakeButton(name, canvas.root, {0.5f, 0.5f}, {0, 0}, {300, 150}, name,
                                          engine::Color::White());
    }

    ScreenBuilders::UICanvasParts canvas;
    ProfileManager* profile = nullptr;
    FeedbackBuilders::Parts parts;
};

}  // namespace feedbacktest
