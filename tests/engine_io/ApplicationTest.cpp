/*
 * Tests the process-wide settings of the engine: application state, data and assets directories,
 * and the screen with its camera mapping. These live in static state, so the fixtures reset them
 * before and after each test, and the path tests clear their overrides by hand. Tests that depend
 * on environment variables change them through Env, which undoes the changes when the test body
 * ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Screen.h"

using engine::Application;
using engine::LogCapture;

namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
public:
    // Undone newest first, so a name that was set twice ends at its oldest value. If LC_ALL was
    // "A", then unset, then "B", the saved list is "A", none; going backwards unsets it and then
    // restores "A".
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string& name, const char* value) {
        // The old value is copied into a string before setenv runs, because setenv may invalidate
        // the pointer from getenv. An empty optional records a variable that was not set, as
        // distinct from one set to an empty string.
        const char* old = getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Reset runs on both sides of a test: before it, to drop whatever ran earlier, and after it, so
// that a captured opener or a changed identifier does not reach the next test.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::Reset(); }
    void TearDown() override { Application::Reset(); }
};

TEST_F(ApplicationTest, OpenUrlGoesToTheInstalledOpenerOrIsOnlyLogged) {
    {
        LogCapture log;
        Application::OpenURL("https://play.example/store/apps/details?id=com.brenvik.gyrelance");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, "open url: https://play.example/store/apps/details?id=com.brenvik.gyrelance");
        EXPECT_EQ(Application::lastOpenedUrl(), "https://play.example/store/apps/details?id=com.brenvik.gyrelance");
    }
    std::vector<std::string> opened;
    // The lambda captures a local by reference, so it must be uninstalled before this test
    // returns; the empty opener set further down does that.
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    {
        LogCapture log;
        // The text after the semicolon must arrive as part of one string: the opener gets the URL
        // unchanged, with nothing split off or interpreted. An installed opener also replaces the
        // log line.
        Application::OpenURL("https://example.org/privacy; rm -rf ~");
        EXPECT_TRUE(log.lines().empty()) << log.Dump();
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy; rm -rf ~"});
    EXPECT_EQ(Application::lastOpenedUrl(), "https://example.org/privacy; rm -rf ~");

    // An empty function brings back the log-only behaviour, and the old opener is no longer
    // called, so opened stays at one entry.
    Application::SetUrlOpener({});
    LogCapture log;
    Application::OpenURL("https://example.org/terms");
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "open url: https://example.org/terms"), 1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ApplicationTest, SettingsAndTheirStartValues) {
    EXPECT_EQ(Application::version(), GYRELANCE_VERSION);
    EXPECT_EQ(Application::identifier(), "com.brenvik.gyrelance");
    EXPECT_EQ(Application::platform(), "Android");
    EXPECT_EQ(Application::isDevelopmentBuild(), GYRELANCE_DEVELOPMENT_BUILD != 0);
    EXPECT_FALSE(Application::isQuitting());

    // Quit only raises the flag that isQuitting reads; it returns, and the test goes on.
    Application::Quit();
    Application::SetTargetFrameRate(60);
    Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    Application::SetIdentifier("com.example.other");
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Application::sleepTimeout(), -1);
    EXPECT_EQ(Application::internetReachability(), engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Application::identifier(), "com.example.other");

    Application::Reset();
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_EQ(Application::identifier(), "com.brenvik.gyrelance");
    EXPECT_NE(Application::sleepTimeout(), engine::SleepTimeout::NeverSleep);
}

TEST_F(ApplicationTest, DevelopmentBuildSwitchGatesDevLines) {
    LogCapture log;
    Application::SetDevelopmentBuild(false);
    engine::Log::Dev("hidden");
    Application::SetDevelopmentBuild(true);
    engine::Log::Dev("shown");
    EXPECT_FALSE(log.Contains("hidden"));
    EXPECT_TRUE(log.Contains("shown"));
}

TEST_F(ApplicationTest, SystemLanguageComesFromTheLocale) {
    // Covers both separators, encoding and modifier suffixes, and the old code "iw" next to "he".
    // Chinese depends on the region: TW gives traditional, CN simplified, and a bare "zh" neither.
    // "C", "POSIX" and an empty locale count as English, while an unlisted code gives "Unknown".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"en_US.UTF-8", "English"},        {"de_DE.UTF-8", "German"},          {"pt-BR", "Portuguese"},
        {"zh_TW.UTF-8", "ChineseTraditional"}, {"zh_CN", "ChineseSimplified"}, {"zh", "Chinese"},
        {"iw-IL", "Hebrew"},               {"he_IL", "Hebrew"},               {"ar_EG", "Arabic"},
        {"th", "Thai"},                    {"hi_IN", "Hindi"},                {"nb_NO", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},  {"C", "English"},                  {"POSIX", "English"},
        {"", "English"},                   {"C.UTF-8", "English"},            {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(Application::LanguageFromLocale(locale), language) << locale;

    // Destroyed when the test body ends, which is before TearDown, so the final Reset runs with
    // the original environment in place.
    Env env;
    // LC_ALL and LC_MESSAGES take precedence over LANG, so values from the machine running the
    // test would hide the one set here.
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", "fr_FR.UTF-8");
    // A changed environment shows up after Reset, so each new locale needs one before the check.
    // SetSystemLanguage below takes effect at once.
    Application::Reset();
    EXPECT_EQ(Application::systemLanguage(), "French");
    env.Set("LC_ALL", "ja_JP.UTF-8");
    Application::Reset();
    EXPECT_EQ(Application::systemLanguage(), "Japanese") << "LC_ALL outranks LANG";
    Application::SetSystemLanguage("Arabic");
    EXPECT_EQ(Application::systemLanguage(), "Arabic");
}

// Adds the sources from weakest to strongest while the weaker ones stay set, so each step proves
// precedence: HOME, then XDG_DATA_HOME, then GYRELANCE_DATA_DIR, then SetDataDirectory. The first
// two get "gyrelance" appended; the last two are used exactly as given.
TEST(Paths, DataDirectoryLookupOrderAndCreation) {
    TempDir tmp;
    Env env;
    engine::SetDataDirectory({});
    env.Set("GYRELANCE_DATA_DIR", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("HOME", (tmp.path() / "home").c_str());
    EXPECT_EQ(engine::DataDirectory(), tmp.path() / "home" / ".local" / "share" / "gyrelance");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "home" / ".local" / "share" / "gyrelance"));

    // The XDG rules allow only absolute paths here, so a relative one is treated as unset and the
    // lookup falls through to HOME.
    env.Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(engine::DataDirectory(), tmp.path() / "home" / ".local" / "share" / "gyrelance");
    env.Set("XDG_DATA_HOME", (tmp.path() / "xdg").c_str());
    EXPECT_EQ(engine::DataDirectory(), tmp.path() / "xdg" / "gyrelance");
    env.Set("GYRELANCE_DATA_DIR", (tmp.path() / "env").c_str());
    EXPECT_EQ(engine::DataDirectory(), tmp.path() / "env");
    engine::SetDataDirectory(tmp.path() / "flag" / "nested");
    EXPECT_EQ(engine::DataDirectory(), tmp.path() / "flag" / "nested");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "flag" / "nested"));
    // An empty path removes the override, which uncovers the environment variable again and leaves
    // no setting behind for later tests.
    engine::SetDataDirectory({});
    EXPECT_EQ(engine::DataDirectory(), tmp.path() / "env");
}

// The same idea with three sources: the source tree's assets folder by default, the environment
// variable above it, and SetAssetsDirectory on top. The closing call clears the static override.
TEST(Paths, AssetsDirectoryLookupOrder) {
    Env env;
    engine::SetAssetsDirectory({});
    env.Set("GYRELANCE_ASSETS_DIR", nullptr);
    EXPECT_EQ(engine::AssetsDirectory(), std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets");
    env.Set("GYRELANCE_ASSETS_DIR", "/opt/gyrelance/assets");
    EXPECT_EQ(engine::AssetsDirectory(), "/opt/gyrelance/assets");
    engine::SetAssetsDirectory("/tmp/chosen");
    EXPECT_EQ(engine::AssetsDirectory(), "/tmp/chosen");
    engine::SetAssetsDirectory({});
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Screen::Reset(); }
    void TearDown() override { engine::Screen::Reset(); }
};

TEST_F(ScreenTest, SafeAreaFollowsTheScreenUntilSet) {
    using engine::Rect;
    using engine::Screen;
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
    Screen::SetSize(1080, 2160);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2160}));
    // From here the safe area is fixed, so the next SetSize must not move it. ClearSafeArea ties
    // it to the current size again, 2200 high and not the 1920 of the start.
    Screen::SetSafeArea({0, 0, 1080, 2040});
    Screen::SetSize(1080, 2200);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2040})) << "a set safe area stays";
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2200}));
}

TEST_F(ScreenTest, CameraMapsWorldAndScreenBothWays) {
    engine::Camera camera;
    EXPECT_EQ(camera.orthographicSize, 5);
    struct Case {
        engine::Vec2 world, screen;
    };
    // 1920 px show 10 units: 192 px per unit, origin at the centre.
    const std::vector<Case> cases = {
        {{0, 0}, {540, 960}}, {{0, 5}, {540, 1920}}, {{0, -5}, {540, 0}}, {{2.8125f, 0}, {1080, 960}}, {{1, -2}, {732, 576}},
    };
    for (const Case& c : cases) {
        const engine::Vec2 screen = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
        const engine::Vec2 world = camera.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-4);
        EXPECT_NEAR(world.y, c.world.y, 1e-4);
    }
    // The width follows from the scale: 1080 px / 192 px per unit = 5.625 units.
    EXPECT_NEAR(camera.worldRect().width, 5.625f, 1e-5);

    // The existing camera must pick up the new screen size. Now 2160 px show 11 units, and half
    // the width is 5.5 * 1080 / 2160 = 2.75 units, so the left edge lies at -2.75.
    engine::Screen::SetSize(1080, 2160);
    camera.orthographicSize = 5.5f;
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 5.5f}).y, 2160, 1e-3);
    EXPECT_NEAR(camera.ScreenToWorldPoint({0, 0}).x, -5.5f * 1080 / 2160, 1e-5);
}

}  // namespace
