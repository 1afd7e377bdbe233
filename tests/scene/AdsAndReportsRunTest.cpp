// A new player's first sitting through the real scene on the shipped settings: the consent window accepted,
// three levels, a strike rescued by a rewarded ad watched to its end, a paced interstitial at a level end;
// then what the stand-ins wrote under journals/ is read back, record by record.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Paths.h"
#include "engine/Transform.h"
#include "monetization/AppLovinAdManager.h"
#include "platform/admediation/AdMediation.h"
#include "tests/engine_io/TempDir.h"
#include "tests/scene/SceneFixture.h"

namespace {

using Json = nlohmann::json;

class AdsAndReportsRun : public SceneFixture {
protected:
    AdsAndReportsRun() { answeredConsentBefore = false; }
    void BeforeLaunch() override { engine::SetDataDirectory(data.path()); }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::SetDataDirectory({});
    }

    // Every line of <data dir>/journals/<name>.jsonl, without the moment it was written.
    // The calls in a journal file, after the line that names the run.
    std::vector<Json> Journal(const std::string& name) const {
        std::vector<Json> entries;
        std::ifstream in(data.path() / "journals" / (name + ".jsonl"));
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            Json entry = Json::parse(line);
            if (entry["call"] == "run") {
                EXPECT_TRUE(entries.empty()) << name << ": the run's line comes first";
                EXPECT_EQ(entry["run"], 1) << name;
                continue;
            }
            entry.erase("time");
            entry.erase("frame");
            entries.push_back(std::move(entry));
        }
        return entries;
    }
    // The entries for which `keep` holds, in order.
    template <class Keep>
    std::vector<Json> Journal(const std::string& name, Keep keep) const {
        std::vector<Json> kept;
        for (Json& entry : Journal(name))
            if (keep(entry)) kept.push_back(std::move(entry));
        return kept;
    }
    double JournalTime(const std::string& name, const std::string& call) const {
        std::ifstream in(data.path() / "journals" / (name + ".jsonl"));
        for (std::string line; std::getline(in, line);) {
            const Json entry = Json::parse(line);
            if (entry["call"] == call) return entry["time"].get<double>();
        }
        return -1;
    }

    // Degrees from the point where a thrown arrow enters the disc (straight below its centre) to the nearest
    // arrow standing in it, now and over the next 0.3 s of the disc's turn (the flight, with room to spare).
    float Clearance() const {
        const DotRotator& disc = *scene.playField.dotRotator;
        const engine::Vec3 centre = disc.gameObject().transform().position();
        std::vector<Arrow*> standing;
        disc.gameObject().GetComponentsInChildren<Arrow>(standing);
        float nearest = 360;
        for (const Arrow* arrow : standing) {
            const engine::Vec3 at = arrow->gameObject().transform().position();
            const float angle = std::atan2(at.y - centre.y, at.x - centre.x) * 180 / std::numbers::pi_v<float>;
            for (float ahead = 0; ahead <= 0.3f; ahead += 0.05f) {
                const float turned = angle - disc.rotationCurrentDirection * -1.0f * disc.rotationalSpeed * ahead;
                float off = std::fmod(std::fabs(turned + 90), 360.0f);
                if (off > 180) off = 360 - off;
                nearest = std::min(nearest, off);
            }
        }
        return nearest;
    }
    // Throws the level's arrows to its end, each once `wait` seconds have passed and its landing is clear.
    void PlayOut(double wait) {
        while (gamePlay().isGamePlay && gamePlay().arrowRemaining > 0) {
            RunFor(wait);
            ASSERT_TRUE(RunUntil([&] { return Clearance() > 25; }, 10)) << "no clear landing";
            Throw();
        }
        ASSERT_EQ(gamePlay().arrowRemaining, 0);
    }
    void NextLevel(int level) {
        ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelComplete") && !WhyNotPressable("BtnNext"); }, 3));
        ASSERT_TRUE(Press("BtnNext")) << Press("BtnNext").reason;
        ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay && lifecycle().currentLevelId == level; }, 3));
    }

    // The end of the pod's set-up: the remote settings fetched (read on a worker thread, so each frame also
    // gives it a moment of real time) and applied.
    void WaitForRemoteSettings() {
        ASSERT_TRUE(RunUntilWorkerAnswers([&] { return prefs.HasKey("app_open_ad_delay"); }, 50)) << log.Dump();
        ASSERT_TRUE(prefs.HasKey("int_ad_delay")) << log.Dump();
    }

    static std::vector<Json> Lines(std::initializer_list<Json> lines) { return lines; }
    // Parameters in their order, as the services' journals keep them: [[key, value], ...].
    static Json Pairs(std::initializer_list<std::pair<const char*, Json>> pairs) {
        Json list = Json::array();
        for (const auto& [key, value] : pairs) list.push_back(Json::array({key, value}));
        return list;
    }
    static bool Is(const Json& entry, std::initializer_list<const char*> calls) {
        for (const char* call : calls)
            if (entry["call"] == call) return true;
        return false;
    }

    TempDir data;
};

TEST_F(AdsAndReportsRun, ConsentThreeLevelsARescueAndAnInterstitialReachTheServicesAsTheyReport) {
    AcceptConsentWindow();
    EXPECT_TRUE(log.Contains("Setup(adsConsent: True)"));
    ASSERT_NO_FATAL_FAILURE(WaitForRemoteSettings());
    ASSERT_TRUE(RunUntil([&] { return scene.ads->IsRewardedAvailable() && scene.ads->IsInterstitialAvailable(); }, 2));
    EXPECT_EQ(scene.ads->maxAdDelay, 20);

    // Level 1: the second arrow strikes the first; a rewarded ad is ready, so the rescue is offered.
    PlayFromHome(1);
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 1));
    EXPECT_EQ(gamePlay().arrowRemaining, 2);
    Settle();
    ASSERT_TRUE(Press("BtnRescue")) << Press("BtnRescue").reason;
    const double pressedAt = Now();
    ASSERT_TRUE(RunUntil([] { return admediation::AdMediation::IsFullScreenAdShown(); }, 1));
    // The ad plays to its end on the unscaled clock while the game's clock stands still.
    ASSERT_TRUE(RunUntil([] { return !admediation::AdMediation::IsFullScreenAdShown(); }, 20));
    EXPECT_LT(Now() - pressedAt, 0.5);
    EXPECT_GE(JournalTime("admediation", "OnAdReceivedReward") - JournalTime("admediation", "ShowRewardedAd"), 15);
    // Paid out: one more arrow and the level goes on where it was.
    ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 1));
    EXPECT_TRUE(lifecycle().hasRescueDone);
    EXPECT_EQ(scene.playField.bowControl->arrowsTobeThrown, 2);
    EXPECT_FALSE(IsOpen("RescueScreen"));
    EXPECT_FALSE(IsOpen("LevelFail"));
    PlayOut(0.2);
    EXPECT_EQ(Progress(), 1);

    // Level 2 quickly, level 3 slowly: the play after the rescue reaches the 20 seconds of the paced rule
    // only in level 3.
    NextLevel(2);
    PlayOut(0.2);
    EXPECT_LT(gamePlay().gamePlayTime, 20);
    NextLevel(3);
    PlayOut(4.5);
    EXPECT_GE(gamePlay().gamePlayTime, 20);
    ASSERT_TRUE(RunUntil([] { return admediation::AdMediation::IsFullScreenAdShown(); }, 2));
    ASSERT_TRUE(RunUntil([] { return !admediation::AdMediation::IsFullScreenAdShown(); }, 10));
    RunFor(1);
    EXPECT_EQ(Progress(), 3);
    EXPECT_EQ(gamePlay().gamePlayTime, 0) << "an ad closed restarts the interval";

    // --- what the game told the ad network, for its full-screen formats ---
    // Which network fills a load depends on how many banners have refreshed meanwhile, so loads are compared
    // without it; the ads shown name theirs.
    const auto fullScreen = [](Json& e) {
        if (e["call"] == "OnAdLoaded") e.erase("network");
        return e.contains("format") && e["format"] != "banner";
    };
    EXPECT_EQ(Journal("admediation", [](const Json& e) { return !e.contains("format"); }),
              Lines({{{"call", "SetSdkKey"}, {"sdkKey", "(set, 86 characters)"}},
                     {{"call", "InitializeSdk"}, {"sdkKey", "(set, 86 characters)"}},
                     {{"call", "SetIsAgeRestrictedUser"}, {"value", false}},
                     {{"call", "SetHasUserConsent"}, {"value", true}},
                     {{"call", "OnSdkInitialized"}, {"countryCode", "us"}}}));
    EXPECT_EQ(Journal("admediation", fullScreen),
              Lines({{{"call", "LoadInterstitial"}, {"format", "interstitial"}},
                     {{"call", "LoadRewardedAd"}, {"format", "rewarded"}},
                     {{"call", "OnAdLoaded"}, {"format", "interstitial"}},
                     {{"call", "OnAdLoaded"}, {"format", "rewarded"}},
                     {{"call", "ShowRewardedAd"}, {"format", "rewarded"}, {"placement", "on_rescue"}},
                     {{"call", "OnAdDisplayed"}, {"format", "rewarded"}, {"network", "House Ads"},
                      {"placement", "on_rescue"}},
                     {{"call", "OnAdRevenuePaid"}, {"format", "rewarded"}, {"network", "House Ads"}, {"revenue", 0.021}},
                     {{"call", "OnAdReceivedReward"}, {"format", "rewarded"}, {"label", "reward"}, {"amount", 1}},
                     {{"call", "CloseAd"}, {"format", "rewarded"}, {"by", "ended"}, {"watchedToEnd", true}},
                     {{"call", "OnAdHidden"}, {"format", "rewarded"}},
                     {{"call", "LoadRewardedAd"}, {"format", "rewarded"}},
                     {{"call", "OnAdLoaded"}, {"format", "rewarded"}},
                     {{"call", "ShowInterstitial"}, {"format", "interstitial"}, {"placement", "on_win"}},
                     {{"call", "OnAdDisplayed"}, {"format", "interstitial"}, {"network", "Practice Bidder"},
                      {"placement", "on_win"}},
                     {{"call", "OnAdRevenuePaid"}, {"format", "interstitial"}, {"network", "Practice Bidder"},
                      {"revenue", 0.0042}},
                     {{"call", "CloseAd"}, {"format", "interstitial"}, {"by", "ended"}, {"watchedToEnd", true}},
                     {{"call", "OnAdHidden"}, {"format", "interstitial"}},
                     {{"call", "LoadInterstitial"}, {"format", "interstitial"}},
                     {{"call", "OnAdLoaded"}, {"format", "interstitial"}}}));

    // --- GameAnalytics: the full-screen ad moments, then the game's own events ---
    const auto gaAd = [](const char* action, const char* type) {
        return Json{{"call", "ad_event"}, {"action", action}, {"ad_sdk_name", "applovinmax"}, {"ad_type", type},
                    {"placement", "(set, 16 characters)"}};
    };
    EXPECT_EQ(Journal("gameanalytics", [](const Json& e) { return e["call"] == "ad_event" && e.value("ad_type", "") != "Banner"; }),
              Lines({gaAd("Request", "Interstitial"), gaAd("Request", "RewardedVideo"), gaAd("Loaded", "Interstitial"),
                     gaAd("Loaded", "RewardedVideo"),
                     // the rescue: asked for, on screen, paid out, closed and the next one asked for
                     gaAd("Show", "RewardedVideo"), gaAd("Show", "RewardedVideo"), gaAd("RewardReceived", "RewardedVideo"),
                     gaAd("Request", "RewardedVideo"), gaAd("Loaded", "RewardedVideo"),
                     // level 3's end
                     gaAd("Show", "Interstitial"), gaAd("Show", "Interstitial"), gaAd("Request", "Interstitial"),
                     gaAd("Loaded", "Interstitial")}));
    const auto design = [](const char* id) { return Json{{"call", "design_event"}, {"event_id", id}, {"value", 1.0}}; };
    const auto sdkReport = [](const char* id) { return Json{{"call", "design_event"}, {"event_id", id}}; };
    const auto progression = [](const char* status, const char* level) {
        return Json{{"call", "progression_event"}, {"status", status}, {"progression01", "Level"},
                    {"progression02", level}, {"merge_fields", false}};
    };
    EXPECT_EQ(Journal("gameanalytics", [](const Json& e) { return Is(e, {"design_event", "progression_event",
                                                                          "business_event", "resource_event"}); }),
              Lines({sdkReport("sdk:admediation:applovin_max"), sdkReport("sdk:analytics:gameanalytics"),
                     sdkReport("sdk:analytics:firebase"), sdkReport("sdk:attribution:appsflyer"),
                     sdkReport("sdk:social:facebook"), sdkReport("sdk:consent:ump"),
                     sdkReport("sdk:purchasing:google_play"),
                     design("display:level"),
                     progression("Start", "0001"), design("ads:omc:displayed"), progression("Complete", "0001"),
                     design("ads:game_end:not_displayed"),
                     progression("Start", "0002"), progression("Complete", "0002"), design("ads:game_end:not_displayed"),
                     progression("Start", "0003"), progression("Complete", "0003"), design("ads:game_end:displayed")}));

    // --- Firebase: the user property, the game's events, and each ad's revenue ---
    const auto fbDesign = [](const char* name, const char* param) {
        return Json{{"call", "log_event"}, {"delivered", true}, {"name", name}, {"parameters", Pairs({{param, 1.0}})}};
    };
    const auto levelStart = [](const char* level) {
        return Json{{"call", "log_event"}, {"delivered", true}, {"name", "level_start"},
                    {"parameters", Pairs({{"level_name", level}})}};
    };
    const auto levelEnd = [](const char* level) {
        return Json{{"call", "log_event"}, {"delivered", true}, {"name", "level_end"},
                    {"parameters", Pairs({{"level_name", level}, {"success", "true"}})}};
    };
    EXPECT_EQ(Journal("firebase", [](const Json& e) { return Is(e, {"log_event", "set_user_property"}) &&
                                                             e["name"] != "purchase"; }),
              Lines({{{"call", "set_user_property"}, {"delivered", true}, {"name", "first_installed_version"},
                      {"property", engine::Application::version()}},
                     fbDesign("custom_design_event", "display:level"),
                     levelStart("Level-0001"), fbDesign("custom_ads_event", "ads:omc:displayed"),
                     levelEnd("Level-0001"), fbDesign("custom_ads_event", "ads:game_end:not_displayed"),
                     levelStart("Level-0002"), levelEnd("Level-0002"),
                     fbDesign("custom_ads_event", "ads:game_end:not_displayed"),
                     levelStart("Level-0003"), levelEnd("Level-0003"),
                     fbDesign("custom_ads_event", "ads:game_end:displayed")}));

    // Every revenue the network paid (banners included) reached Firebase and AppsFlyer's ad-revenue module
    // once, in the network's order, with the network's amount and name.
    const std::vector<Json> paid = Journal("admediation", [](const Json& e) { return e["call"] == "OnAdRevenuePaid"; });
    const std::vector<Json> purchases = Journal("firebase", [](const Json& e) { return e.value("name", "") == "purchase"; });
    const std::vector<Json> adRevenue = Journal("appsflyer", [](const Json& e) { return e["call"] == "ad_revenue.log"; });
    ASSERT_GE(paid.size(), 3u);
    ASSERT_EQ(purchases.size(), paid.size());
    ASSERT_EQ(adRevenue.size(), paid.size());
    for (size_t i = 0; i < paid.size(); ++i) {
        SCOPED_TRACE(paid[i].dump());
        EXPECT_EQ(purchases[i]["parameters"],
                  Pairs({{"value", paid[i]["revenue"]}, {"currency", "USD"}, {"location", "us"},
                         {"networkName", paid[i]["network"]}, {"adUnitIdentifier", "(set, 16 characters)"}}));
        EXPECT_EQ(adRevenue[i], Json({{"call", "ad_revenue.log"}, {"monetization_network", paid[i]["network"]},
                                      {"mediation_network", "applovinmax"}, {"revenue", paid[i]["revenue"]},
                                      {"currency", "USD"}, {"delivered", true},
                                      {"additional_parameters", Pairs({{"adUnitIdentifier", "(set, 16 characters)"},
                                                                       {"location", "us"}})}}));
    }

    // --- AppsFlyer: started once, in the chain's order, told the consent, and then nothing but ad revenue ---
    EXPECT_EQ(Journal("appsflyer", [](const Json& e) { return e["call"] != "ad_revenue.log"; }),
              Lines({{{"call", "init_sdk"}, {"dev_key", "(set, 22 characters)"}, {"app_id", "(set, 21 characters)"},
                      {"callback_object", true}},
                     {{"call", "set_is_debug"}, {"debug", false}},
                     {{"call", "ad_revenue.start"}},
                     {{"call", "ad_revenue.set_is_debug"}, {"debug", false}},
                     {{"call", "purchase_connector.init"}, {"store", "google"}, {"host", true}},
                     {{"call", "purchase_connector.set_is_sandbox"}, {"sandbox", false}},
                     {{"call", "purchase_connector.set_auto_log_purchase_revenue"},
                      {"kinds", {"auto_renewable_subscriptions", "in_app_purchases"}}},
                     {{"call", "purchase_connector.set_purchase_revenue_validation_listeners"}, {"enabled", true}},
                     {{"call", "purchase_connector.build"}, {"built", true}},
                     {{"call", "purchase_connector.start_observing_transactions"}, {"observing", true}},
                     {{"call", "start_sdk"}, {"initialized", true}},
                     {{"call", "set_consent_data"}, {"hasConsentForDataUsage", true}, {"hasConsentForAdsPersonalization", true}},
                     {{"call", "conversion_data"}, {"af_status", "Organic"}, {"heard", false}}}));

    // --- no secret in any journal or log line ---
    const Json settings = Json::parse(TempDir::Read(engine::Resources::Root() / "PodSettings.json"));
    const std::vector<std::string> secrets = {
        settings["maxSDKKey"], settings["adUnitIdsAndroid"]["banner"], settings["adUnitIdsAndroid"]["interstitial"],
        settings["adUnitIdsAndroid"]["rewarded"], settings["devKey"]};
    int journals = 0;
    for (const auto& file : std::filesystem::directory_iterator(data.path() / "journals")) {
        ++journals;
        const std::string text = TempDir::Read(file.path());
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << file.path().filename() << " holds a secret";
    }
    EXPECT_GE(journals, 5);
    for (const engine::LogCapture::Line& line : log.lines())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

// The skip of a failed level through the real ad network: the rescue offer lapses, the fail screen's skip
// plays a rewarded ad to its end, and the level counts as completed.
TEST_F(AdsAndReportsRun, ASkipWatchedToItsEndCompletesTheFailedLevel) {
    AcceptConsentWindow();
    ASSERT_TRUE(RunUntil([&] { return scene.ads->IsRewardedAvailable(); }, 10)) << log.Dump();
    PlayFromHome(1);
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 1));
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 6)) << "the offer did not lapse";
    Settle();
    ASSERT_TRUE(Press("BtnSkip")) << Press("BtnSkip").reason;
    ASSERT_TRUE(RunUntil([] { return admediation::AdMediation::IsFullScreenAdShown(); }, 1));
    ASSERT_TRUE(RunUntil([] { return !admediation::AdMediation::IsFullScreenAdShown(); }, 20));
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelComplete"); }, 2));
    EXPECT_FALSE(IsOpen("LevelFail"));
    EXPECT_EQ(Progress(), 1);

    EXPECT_EQ(Journal("admediation", [](const Json& e) { return Is(e, {"ShowRewardedAd", "OnAdReceivedReward", "CloseAd"}); }),
              Lines({{{"call", "ShowRewardedAd"}, {"format", "rewarded"}, {"placement", "on_skip"}},
                     {{"call", "OnAdReceivedReward"}, {"format", "rewarded"}, {"label", "reward"}, {"amount", 1}},
                     {{"call", "CloseAd"}, {"format", "rewarded"}, {"by", "ended"}, {"watchedToEnd", true}}}));
    const auto progression = [](const char* status) {
        return Json{{"call", "progression_event"}, {"status", status}, {"progression01", "Level"},
                    {"progression02", "0001"}, {"merge_fields", false}};
    };
    EXPECT_EQ(Journal("gameanalytics", [](const Json& e) { return e["call"] == "progression_event"; }),
              Lines({progression("Start"), progression("Fail"), progression("Complete")}));
}

// The scene switches the resume rule on: a return after the stored delay shows an interstitial, one sooner
// does not, and neither reports a level-end event.
TEST_F(AdsAndReportsRun, AReturnFromTheBackgroundAfterTheResumeDelayShowsAnInterstitial) {
    AcceptConsentWindow();
    ASSERT_NO_FATAL_FAILURE(WaitForRemoteSettings());
    ASSERT_TRUE(RunUntil([&] { return scene.ads->IsInterstitialAvailable(); }, 2));
    EXPECT_TRUE(scene.ads->ShouldShowAppOpenAds);
    ASSERT_EQ(prefs.GetInt("app_open_ad_delay"), 60);
    const auto shows = [&] {
        return Journal("admediation", [](const Json& e) { return e["call"] == "ShowInterstitial"; });
    };

    GoToBackground();
    ComeBack(std::chrono::seconds(59));
    RunFor(1);
    EXPECT_TRUE(shows().empty());
    EXPECT_FALSE(admediation::AdMediation::IsFullScreenAdShown());

    GoToBackground();
    ComeBack(std::chrono::seconds(60));
    ASSERT_TRUE(RunUntil([] { return admediation::AdMediation::IsFullScreenAdShown(); }, 1));
    EXPECT_EQ(shows(), Lines({{{"call", "ShowInterstitial"}, {"format", "interstitial"}, {"placement", "app_resume"}}}));
    EXPECT_TRUE(Journal("gameanalytics", [](const Json& e) {
                    return e["call"] == "design_event" && e.value("event_id", "").starts_with("ads:");
                }).empty());
    ASSERT_TRUE(RunUntil([] { return !admediation::AdMediation::IsFullScreenAdShown(); }, 10));
    EXPECT_TRUE(IsOpen("HomeScreen"));
}

}  // namespace
