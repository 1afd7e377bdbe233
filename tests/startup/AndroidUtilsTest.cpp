/*
 * Checks AndroidUtils against a simulated Android platform. Calls made through the bridge are
 * written to a journal with their target, member, argument and result, so the tests can check the
 * order of calls as well as the answer. Installed packages, the failing member, the background
 * handler and the journal are static state of Platform, shared by the whole process, which is why
 * the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "monetization/AndroidUtils.h"
#include "platform/android/AndroidBridge.h"

namespace {

using android::JournalEntry;
using android::Platform;

constexpr const char* kPackage = "com.example.viewer";

class AndroidUtilsTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps earlier state out of this test and this test's state out of
    // later ones. The second reset matters for the background handler, which refers to an engine
    // that lives only inside one test body.
    AndroidUtilsTest() { Platform::Reset(); }
    ~AndroidUtilsTest() override { Platform::Reset(); }

    // The journal as "call target.member(argument) -> result" lines.
    static std::vector<std::string> Calls() {
        std::vector<std::string> lines;
        for (const JournalEntry& e : Platform::journal())
            lines.push_back(std::string(android::CallName(e.call)) + " " + e.target + "." + e.member + "(" +
                            e.argument + ") -> " + e.result);
        return lines;
    }
};

TEST_F(AndroidUtilsTest, InstalledMeansLaunchable) {
    Platform::InstallPackage("com.example.launcher");
    // Passing false installs the package without a launch intent, which is the thing the check
    // really looks for.
    Platform::InstallPackage("com.example.service", false);
    struct Case {
        const char* packageName;
        bool installed;
    };
    const Case cases[] = {
        {"com.example.launcher", true},
        {"com.example.service", false},  // installed, but nothing to open
        {"com.example.absent", false},
        {"com.example", false},          // a prefix is another package
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packageName);
        EXPECT_EQ(AndroidUtils::CheckIfAppInstalled(c.packageName), c.installed);
    }

    Platform::UninstallPackage("com.example.launcher");
    EXPECT_FALSE(AndroidUtils::CheckIfAppInstalled("com.example.launcher"));
    // This call sets the whole list, so the service package installed above is gone afterwards.
    Platform::SetInstalledPackages({"com.example.launcher"});
    EXPECT_TRUE(AndroidUtils::CheckIfAppInstalled("com.example.launcher"));
    EXPECT_FALSE(AndroidUtils::CheckIfAppInstalled("com.example.service")) << "the list replaces what was there";
}

TEST_F(AndroidUtilsTest, CheckAsksTheCurrentActivitysPackageManagerForALaunchIntent) {
    Platform::InstallPackage(kPackage);
    ASSERT_TRUE(AndroidUtils::CheckIfAppInstalled(kPackage));
    const std::string activityClass(android::kPlayerActivityClass);
    // The result of each call is the target of the next: the activity gives the package manager,
    // which gives the intent. Comparing the whole list also rules out extra calls.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "GetStaticObject " + activityClass + ".currentActivity() -> android.app.Activity",
                           "CallObject android.app.Activity.getPackageManager() -> android.content.pm.PackageManager",
                           "CallObject android.content.pm.PackageManager.getLaunchIntentForPackage(" +
                               std::string(kPackage) + ") -> android.content.Intent",
                       }));
    Platform::ClearJournal();
    EXPECT_FALSE(AndroidUtils::CheckIfAppInstalled("com.example.absent"));
    // An absent package takes the same three calls; only the last result differs, and that null
    // becomes false without an exception.
    ASSERT_EQ(Platform::journal().size(), 3u);
    EXPECT_EQ(Platform::journal().back().result, "null");
}

TEST_F(AndroidUtilsTest, AnyFailureOnThePlatformSideAnswersFalse) {
    Platform::InstallPackage(kPackage);
    // Breaks each of the three steps in turn, so a failure at the start, middle and end of the
    // chain is covered.
    for (const char* member : {"currentActivity", "getPackageManager", "getLaunchIntentForPackage"}) {
        SCOPED_TRACE(member);
        Platform::SetFailingMember(member);
        // Cleared each round, so that the last entry read below belongs to this failure.
        Platform::ClearJournal();
        engine::LogCapture log;
        // Starts as true, so a false below can only have come from the call.
        bool installed = true;
        EXPECT_NO_THROW(installed = AndroidUtils::CheckIfAppInstalled(kPackage));
        EXPECT_FALSE(installed);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, kPackage), 1) << log.Dump();
        ASSERT_FALSE(Platform::journal().empty());
        EXPECT_EQ(Platform::journal().back().member, member) << "nothing is asked after the failure";
        // rfind with position 0 tests for a prefix: it returns 0 only when the result starts with
        // "raised: ".
        EXPECT_EQ(Platform::journal().back().result.rfind("raised: ", 0), 0u);
    }
    Platform::SetFailingMember("");
    // The same package is found again once the failure is lifted, so a failed check leaves nothing
    // behind.
    EXPECT_TRUE(AndroidUtils::CheckIfAppInstalled(kPackage));
}

// Hears the application's pause notification.
struct PauseListener : engine::Component {
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST_F(AndroidUtilsTest, SendToBackgroundMovesTheTaskAndReachesTheInstalledHandler) {
    engine::Engine engine;
    PauseListener& listener = engine.CreateObject("Listener").AddComponent<PauseListener>();
    AndroidUtils::SendAppToBackground();  // no handler yet: recorded only
    EXPECT_EQ(Platform::backgroundMoves(), 1);
    EXPECT_TRUE(listener.heard.empty());
    const std::string activityClass(android::kPlayerActivityClass);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "GetStaticObject " + activityClass + ".currentActivity() -> android.app.Activity",
                           "CallBool android.app.Activity.moveTaskToBack(true) -> true",
                       }));

    // What a desktop application would install: the engine hears that the game went to the background.
    Platform::SetBackgroundHandler([&engine] { engine.SendApplicationPause(true); });
    AndroidUtils::SendAppToBackground();
    EXPECT_EQ(Platform::backgroundMoves(), 2);
    // Exactly one entry: the first move, made before the handler was set, is not replayed to it.
    EXPECT_EQ(listener.heard, std::vector<bool>{true});
    EXPECT_TRUE(engine.applicationPaused());

    // A failure leaves the game where it was, with a warning.
    Platform::SetFailingMember("moveTaskToBack");
    engine::LogCapture log;
    EXPECT_NO_THROW(AndroidUtils::SendAppToBackground());
    // The failed move is not counted, and the handler is not called either, since the listener has
    // still heard only one pause.
    EXPECT_EQ(Platform::backgroundMoves(), 2);
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "background"), 1);
}

TEST_F(AndroidUtilsTest, BridgeRaisesWhatThePlatformWould) {
    using android::JavaException;
    using android::JavaObject;
    EXPECT_THROW(JavaObject::GetStaticObject("com.example.Missing", "currentActivity"), JavaException);
    EXPECT_THROW(JavaObject::GetStaticObject(android::kPlayerActivityClass, "missingField"), JavaException);
    // A default-constructed object is null, and calling a method on it raises as a Java null
    // reference would.
    const JavaObject nothing;
    EXPECT_TRUE(nothing.isNull());
    EXPECT_THROW(nothing.CallObject("getPackageManager"), JavaException);
    const JavaObject activity = JavaObject::GetStaticObject(android::kPlayerActivityClass, "currentActivity");
    EXPECT_THROW(activity.CallObject("getLaunchIntentForPackage", kPackage), JavaException)
        << "an activity has no such method";
    // moveTaskToBack exists, but on the activity; asked of the package manager it must raise, so
    // members are looked up per class.
    EXPECT_THROW(activity.CallObject("getPackageManager").CallBool("moveTaskToBack", true), JavaException);
    // The rejected call must not have moved the game to the background.
    EXPECT_EQ(Platform::backgroundMoves(), 0);
}

}  // namespace
