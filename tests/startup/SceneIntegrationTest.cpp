// The consent gate and the platform operations in the game's own scene.

#include <memory>
#include <string>
#include <vector>

#include "feedback/LinkSettings.h"
#include "monetization/AppflyerManager.h"
#include "monetization/GDPRConsentManager.h"
#include "monetization/SDKManager.h"
#include "platform/android/AndroidBridge.h"
#include "pod/IConsentManagement.h"
#include "pod/RookGamePod.h"
#include "tests/scene/SceneFixture.h"

namespace {

struct RecordingConsent : RookGamePod::IConsentManagement {
    // Counts the requests, so that a window asked for twice would be noticed.
    int consentWindows = 0;
    RookGamePod::IConsentHandler* GetHandler() override { return nullptr; }
    void ShowPrivacySettings() override {}
    void ShowConsentSettings() override { ++consentWindows; }
};

class StartUpSceneTest : public SceneFixture {
protected:
    // The platform is reset before the scene is built, so nothing in the scene sees packages or
    // failures set by an earlier test.
    void SetUp() override {
        android::Platform::Reset();
        SceneFixture::SetUp();
    }
    void TearDown() override {
        // The scene goes first, while the platform and the event its components use are still in
        // place. Only then is the shared static state cleared.
        SceneFixture::TearDown();
        android::Platform::Reset();
        GDPRConsentManager::OnGDPRVerified.Clear();
    }
};

TEST_F(StartUpSceneTest, TheScenesConsentGateIsTheOneTheGameReaches) {
    GDPRConsentManager* gate = ui().gdprConsentManager;
    ASSERT_NE(gate, nullptr);
    // The scene's UI field and the static accessor must lead to the same object, or callers would
    // talk to different gates.
    EXPECT_EQ(GDPRConsentManager::Instance(), gate);
    EXPECT_TRUE(gate->gameObject().activeInHierarchy());

    // The test keeps its own shared pointer, so it can still read the count after handing the
    // adapter to the pod.
    auto consent = std::make_shared<RecordingConsent>();
    scene.pod->_consentManagement = consent;
    gate->ShowGDPRConsentWindow();
    EXPECT_EQ(consent->consentWindows, 1);
}

TEST_F(StartUpSceneTest, TheScenesReporterAndAttributionStarterListenForConsentWhileSwitchedOn) {
    // The two listeners are the reporter and the attribution starter. Switching them off one at a
    // time takes the count from 2 to 1 to 0, which shows that each removes only its own
    // subscription.
    EXPECT_EQ(GDPRConsentManager::OnGDPRVerified.count(), 2u);
    scene.sdk->gameObject().SetActive(false);
    EXPECT_EQ(GDPRConsentManager::OnGDPRVerified.count(), 1u);
    scene.appflyer->gameObject().SetActive(false);
    EXPECT_TRUE(GDPRConsentManager::OnGDPRVerified.empty());
    // Raising the event with no listeners must do no harm.
    GDPRConsentManager::OnGDPRVerified.Raise(true);
    scene.sdk->gameObject().SetActive(true);
    scene.appflyer->gameObject().SetActive(true);
    EXPECT_EQ(GDPRConsentManager::OnGDPRVerified.count(), 2u);
    GDPRConsentManager::OnGDPRVerified.Raise(true);
    Step();
    // With both listening again, the notification must leave the player on the home screen.
    EXPECT_TRUE(IsOpen("HomeScreen"));
}

TEST_F(StartUpSceneTest, InstagramButtonOpensTheAppWhenInstalledAndTheWebProfileOtherwise) {
    const LinkSettings& links = LinkSettings::Get();
    // Without a package name in the settings, the installed and absent cases below would not
    // differ.
    ASSERT_FALSE(links.instagramPackage.empty());
    std::vector<std::string> opened;
    // Records the addresses instead of opening them, so the test can compare them.
    engine::Application::SetUrlOpener([&opened](const std::string& url) { opened.push_back(url); });

    struct Case {
        const char* what;
        bool installed;
        std::string url;
    };
    const Case cases[] = {
        {"app installed", true, links.InstagramDeepLink()},
        {"app not installed", false, links.instagramProfileUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.installed) android::Platform::InstallPackage(links.instagramPackage);
        else android::Platform::UninstallPackage(links.instagramPackage);
        opened.clear();
        android::Platform::ClearJournal();
        ASSERT_TRUE(Press("BtnInstagram"));
        EXPECT_EQ(opened, std::vector<std::string>{c.url});
        ASSERT_FALSE(android::Platform::journal().empty());
        // The last platform call must be the one that asks about this package, so the choice of
        // address rests on that answer.
        EXPECT_EQ(android::Platform::journal().back().argument, links.instagramPackage);
        // Lets the press play out before the next case presses the same button.
        Settle();
    }
    EXPECT_EQ(cases[0].url, "instagram://user?username=" + links.instagramHandle);
}

}  // namespace
