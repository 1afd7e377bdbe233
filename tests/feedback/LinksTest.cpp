/*
 * Covers the buttons that lead out of the game and the effects of a press. A press passes the
 * touch gate, clicks, and hands an address to the application's URL opener, which is replaced here
 * by a recorder, so the tests compare lists of addresses and counts of clicks. The gate, audio
 * journal, link settings and resources outlive a single case, so tests wait, clear or reload
 * between steps. Some handlers are called directly to reach them without the UI dispatcher, which
 * refuses presses while the gate is closed.
 */
#include "FeedbackFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "feedback/ButtonAnimation.h"
#include "feedback/ButtonClickEffect.h"
#include "feedback/InstaButton.h"
#include "feedback/LinkSettings.h"
#include "feedback/RateButton.h"
#include "feedback/TikTokButton.h"
#include "feedback/URLButton.h"

namespace feedbacktest {
namespace {

class LinksTest : public FeedbackFixture {
protected:
    void SetUp() override {
        // The base fixture goes first here and last in TearDown, so the engine and canvas exist
        // for as long as this class uses them.
        FeedbackFixture::SetUp();
        LinkSettings::Reload();
        engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        LinkSettings::Reload();
        engine::SetAssetsDirectory({});
        FeedbackFixture::TearDown();
    }

    // A button whose own text is the address, as the scene puts a URLButton.
    URLButton& MakeUrlButton(const std::string& text) {
        GameObject& object = ScreenBuilders::MakeUI("BtnLink", canvas.root);
        // Built while inactive, so URLButton comes alive with its Text and Button already in
        // place.
        object.SetActive(false);
        engine::RectTransform::Of(object).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 120});
        object.AddComponent<engine::Text>().text = text;
        object.AddComponent<engine::Button>();
        URLButton& link = object.AddComponent<URLButton>();
        object.SetActive(true);
        return link;
    }

    std::vector<std::string> opened;
};

TEST_F(LinksTest, UrlButtonOpensItsTrimmedTextOncePerPressWithSoundOn) {
    URLButton& link = MakeUrlButton("  https://example.org/terms \n");
    // The screen it sits on is opened several times.
    for (int i = 0; i < 3; ++i) {
        // If each showing added another click listener, one press would open the address several
        // times; the single entry expected below rules that out.
        link.gameObject().SetActive(false);
        link.gameObject().SetActive(true);
    }
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnLink"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(engine::Application::lastOpenedUrl(), "https://example.org/terms");
}

TEST_F(LinksTest, UrlButtonDoesNothingWithSoundOff) {
    MakeUrlButton("https://example.org/terms");
    profile->isSoundEnabled = false;
    // The button itself can still be pressed, but with sound off the whole action is dropped, the
    // address as well as the click.
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnLink"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(LinksTest, UrlButtonWithoutAnAddressOpensNothing) {
    MakeUrlButton("   ");
    // Capture starts before the press so that the warning is counted. The text is only spaces, and
    // trimming leaves nothing to open.
    engine::LogCapture log;
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnLink"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no address"), 1);
}

TEST_F(LinksTest, SocialAndRateButtonsOpenTheirPagesBehindTheGate) {
    GameObject& holder = engine.CreateObject("Links");
    auto& insta = holder.AddComponent<InstaButton>();
    auto& tiktok = holder.AddComponent<TikTokButton>();
    auto& rate = holder.AddComponent<RateButton>();
    const LinkSettings& links = LinkSettings::Get();
    // A blank address opens nothing, so the comparisons below need both settings to be filled in.
    ASSERT_FALSE(links.instagramProfileUrl.empty());
    ASSERT_FALSE(links.tiktokProfileUrl.empty());

    struct Case {
        const char* what;
        std::function<void()> press;
        std::string url;
    };
    const Case cases[] = {
        // No bridge to the platform's package manager here: the app counts as not installed.
        {"instagram", [&] { insta.OnInstagramFollowButtonPressed(); }, links.instagramProfileUrl},
        {"tiktok", [&] { tiktok.OnTikTokButtonPressed(); }, links.tiktokProfileUrl},
        {"rate", [&] { rate.OnRateButtonPressed(); },
         "https://play.google.com/store/apps/details?id=" + engine::Application::identifier()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        // Clicks add up over the cases, so each case compares with the count at its own start.
        const int clicks = Clicks();
        c.press();
        EXPECT_EQ(opened, std::vector<std::string>{c.url});
        EXPECT_EQ(Clicks(), clicks + 1);
        c.press();  // within the gate's 0.25 s
        EXPECT_EQ(opened.size(), 1u);
        // The gate is still closed after 0.2 s and open again after 0.3 s. That also lets the next
        // case begin with an open gate.
        Run(0.2);
        EXPECT_FALSE(InputManager::isTouchAvailable);
        Run(0.1);
        EXPECT_TRUE(InputManager::isTouchAvailable);
    }
    // Only the rate button leaves a mark in the preferences; the default of 0 would show if it had
    // not.
    EXPECT_EQ(prefs.GetInt("Rated", 0), 1);
}

TEST_F(LinksTest, InstagramDeepLinkEscapesTheHandle) {
    LinkSettings links;
    links.instagramScheme = "instagram";
    // The space becomes %20 and the ampersand %26; left bare, the ampersand would end the username
    // parameter. Dots and underscores, as in the second handle, need no escaping.
    links.instagramHandle = "brenvik games&co";
    EXPECT_EQ(links.InstagramDeepLink(), "instagram://user?username=brenvik%20games%26co");
    links.instagramHandle = "brenvik.games_1";
    EXPECT_EQ(links.InstagramDeepLink(), "instagram://user?username=brenvik.games_1");
}

TEST_F(LinksTest, MissingSettingsOpenNothing) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gyrelance-links-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
    // buffer, and the path is taken only afterwards.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::filesystem::path assets = pattern;
    std::filesystem::create_directories(assets / "Resources");
    // The directory changes first, then Resources is cleared and the settings are reloaded; in
    // another order they could still answer from the previous directory. Resources exists but
    // holds no settings file yet.
    engine::SetAssetsDirectory(assets);
    engine::Resources::Clear();
    LinkSettings::Reload();

    GameObject& holder = engine.CreateObject("Links");
    engine::LogCapture log;
    // The Open methods are called directly, so no wait for the gate is needed between the two.
    holder.AddComponent<InstaButton>().OpenInstagramURL();
    holder.AddComponent<TikTokButton>().OpenTikTokURL();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Instagram"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "TikTok"), 1);

    // Settings of another build are read as given.
    std::ofstream(assets / "Resources" / "LinkSettings.json")
        << R"({"tiktokProfileUrl": "https://www.tiktok.com/@another", "instagramProfileUrl": 7})";
    // The temporary stream closed the file at the end of its statement, so the reload sees all of
    // it.
    engine::Resources::Clear();
    LinkSettings::Reload();
    EXPECT_EQ(LinkSettings::Get().tiktokProfileUrl, "https://www.tiktok.com/@another");
    // A number where text is expected reads as empty and does not spoil the neighbouring field.
    EXPECT_EQ(LinkSettings::Get().instagramProfileUrl, "");
    std::filesystem::remove_all(assets);
}

class ButtonEffectTest : public FeedbackFixture {};

TEST_F(ButtonEffectTest, ClickEffectGatesThePressAndClicks) {
    engine::Button& button = MakeButton("BtnEffect");
    button.gameObject().AddComponent<ButtonClickEffect>();
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnEffect"));
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FALSE(InputManager::isTouchAvailable);
    EXPECT_FALSE(engine::UiTesting::Press(engine, "BtnEffect"));  // the dispatcher is off meanwhile
    Run(0.3);
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnEffect"));
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(ButtonEffectTest, AnimationFiresPressWhenThereIsAControllerAndIgnoresTheGate) {
    for (const bool withAnimator : {false, true}) {
        SCOPED_TRACE(withAnimator);
        // The journal is shared by both passes; clearing it lets each expect exactly two clicks.
        engine::Audio::ClearJournal();
        engine::Button& button = MakeButton("BtnAnimated");
        engine::Animator* animator = withAnimator ? &button.gameObject().AddComponent<engine::Animator>() : nullptr;
        // Added after the Animator, because doAnimate is already expected to reflect its presence
        // before the first Step.
        auto& animation = button.gameObject().AddComponent<ButtonAnimation>();
        EXPECT_EQ(animation.thisButton, &button);
        EXPECT_EQ(animation.doAnimate, withAnimator);
        engine.Step();

        InputManager::Instance()->DisableTouchForDelay(1);
        // Invoked directly, since the dispatcher would refuse a press behind the closed gate. Both
        // calls must still click and fire their trigger.
        button.onClick.Invoke();
        button.onClick.Invoke();
        EXPECT_EQ(Clicks(), 2);
        if (animator) {
            EXPECT_EQ(animator->firedTriggers(), (std::vector<std::string>{"Press", "Press"}));
        }
        engine.Destroy(button.gameObject());
        // Outlasts the one-second gate, so the second pass does not inherit it.
        Run(1.1);
    }
}

}  // namespace
}  // namespace feedbacktest
