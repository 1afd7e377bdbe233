#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "platform/facebook/FacebookSdk.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/custom/FacebookHandler.h"
#include "tests/engine_io/TempDir.h"

namespace podtest {

// A fresh engine, data directory, preference store and analytics stand-ins for each test.
class StandInFixture : public ::testing::Test {
  protected:
    StandInFixture() {
        engine::SetDataDirectory(dir.path());
        engine::Prefs::SetStore(&prefs);
        ResetStandIns();
    }
    ~StandInFixture() override {
        ResetStandIns();
        engine::Prefs::SetStore(nullptr);
        engine::SetDataDirectory({});
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalArea);
    }

    static void ResetStandIns() {
        firebase::FirebaseApp::Reset();
        gameanalytics::GameAnalytics::Reset();
        appsflyer::AppsFlyer::Reset();
        facebook::FacebookSdk::Reset();
        RookGamePod::Custom::FacebookHandler::_waitInstruction.reset();
    }

    // Steps frames until `done` or a bound of frames; a worker thread may be involved, so each frame also
    // gives it a moment of real time.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    TempDir dir;
    engine::MemoryPrefs prefs;
    engine::Engine engine;
};

}  // namespace podtest
