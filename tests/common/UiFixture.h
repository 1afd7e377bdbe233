#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Screen.h"
#include "engine/UiTesting.h"
#include "gameplay/InputManager.h"

namespace testcommon {

// The engine and prefs store of a UI test that builds its own objects, and the ways to drive them. The
// fixtures built on it say which static events and services they start clean.
class UiFixture : public ::testing::Test {
protected:
    using GameObject = engine::GameObject;

    // What outlives one test: the prefs store (this test's own), application and screen state, the input gate.
    void ResetProcessState() {
        engine::Prefs::SetStore(&prefs);
        engine::Application::Reset();
        engine::Screen::Reset();
        InputManager::isTouchAvailable = true;
    }

    void Run(double seconds) { engine.RunFor(seconds); }
    engine::UiPressResult Press(const std::string& name) { return engine::UiTesting::Press(engine, name); }

    static int ClipsPlayed(const std::string& clip) {
        int n = 0;
        for (const auto& entry : engine::Audio::journal())
            if (entry.clipName == clip) ++n;
        return n;
    }
    static std::vector<std::string> Names(std::initializer_list<const char*> names) {
        return std::vector<std::string>(names.begin(), names.end());
    }

    engine::Engine engine;
    engine::MemoryPrefs prefs;
};

}  // namespace testcommon
