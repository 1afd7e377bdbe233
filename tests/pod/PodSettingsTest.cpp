/*
 * Checks how the pod's keys and ad identifiers are filled from the "PodSettings" asset. One test
 * applies the shipped asset, the other a table of temporary ones, each missing, faulty or good.
 * ApplyTo writes into the pod component and reports faults in the log, so both the fields and the
 * captured lines are checked, including that no secret value appears there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "pod/PodSettings.h"
#include "pod/RookGamePod.h"
#include "tests/progress/TempAssets.h"

using Pod = RookGamePod::RookGamePod;
using RookGamePod::PodSettings;

namespace {

class PodSettingsTest : public ::testing::Test {
protected:
    engine::Engine engine;
    Pod& pod = engine.CreateObject("RookGamePod").AddComponent<Pod>();
    engine::LogCapture log;

    std::vector<std::string> Fields() const {
        return {pod.maxSDKKey, pod.adUnitIdsAndroid.banner, pod.adUnitIdsAndroid.interstitial,
                pod.adUnitIdsAndroid.rewarded, pod.devKey, pod.appID};
    }
    bool Logged(const std::string& text) const {
        for (const auto& line : log.lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PodSettingsTest, TheShippedAssetSetsEveryFieldAndNoneOfThemIsLogged) {
    ASSERT_TRUE(PodSettings::ApplyTo(pod)) << log.Dump();
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
    EXPECT_TRUE(PodSettings::IsWellFormedSdkKey(pod.maxSDKKey));
    for (const std::string& field : Fields()) {
        // The emptiness check also backs the next one: find matches an empty text in every line,
        // so an empty field would look as if it had been logged.
        EXPECT_FALSE(field.empty());
        EXPECT_FALSE(Logged(field)) << "a setting reached the log";
    }
    // An iOS build's identifiers are kept with the settings, empty here.
    EXPECT_EQ(pod.adUnitIdsIos.banner, "");
}

// The asset's text with the given JSON values in place.
std::string Asset(const std::string& sdkKey, const std::string& devKey, const std::string& ids) {
    // The arguments go in as raw JSON, so a text must bring its own quotes. That lets a case put
    // the number 42 or an array where text belongs.
    return R"({"maxSDKKey": )" + sdkKey + R"(, "devKey": )" + devKey + R"(, "appID": "app", "adUnitIdsAndroid": )" +
           ids + "}";
}

TEST_F(PodSettingsTest, AFaultyAssetIsNamedWithItsFileAndFieldAndLeavesWhatItCannotSet) {
    const std::string key = '"' + std::string(86, 'k') + '"';
    const std::string ids = R"({"banner": "b1", "interstitial": "i1", "rewarded": "r1"})";
    struct Case {
        const char* what;
        std::string text;  // empty: no asset at all
        bool applied;
        std::vector<std::string> named;  // in the one error line
        std::string devKey;              // the field afterwards
    };
    // A false result does not mean that nothing was set: with faulty identifiers devKey still
    // becomes "dev-1". An SDK key of the wrong form is logged as an error, yet ApplyTo returns
    // true.
    const Case cases[] = {
        {"no asset", "", false, {"no asset at \"PodSettings\""}, "kept"},
        {"not JSON", R"({"maxSDKKey": )", false, {"\"PodSettings\" is not valid JSON", "PodSettings.json"}, "kept"},
        {"a key of another kind", Asset(key, "42", ids), false, {"PodSettings.json", "missing or not text: devKey"},
         "kept"},
        {"identifiers not an object", Asset(key, R"("dev-1")", R"(["b1"])"), false,
         {"PodSettings.json",
          "missing or not text: adUnitIdsAndroid.banner, adUnitIdsAndroid.interstitial, adUnitIdsAndroid.rewarded"},
         "dev-1"},
        {"an SDK key of the wrong form", Asset(R"("short key")", R"("dev-1")", ids), true,
         {"PodSettings.json", "maxSDKKey is not an 86-character key"}, "dev-1"},
        {"all well", Asset(key, R"("dev-1")", ids), true, {}, "dev-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the case without an asset does not find one written by
        // another case.
        TempAssets assets;
        if (!c.text.empty()) assets.Write("PodSettings", c.text);
        // The pod is shared by all cases; without this a devKey set by one case would pass for the
        // result of the next.
        pod.devKey = "kept";
        log.Clear();
        EXPECT_EQ(PodSettings::ApplyTo(pod), c.applied);
        EXPECT_EQ(pod.devKey, c.devKey);
        if (c.named.empty()) {
            EXPECT_EQ(log.Errors(), 0) << log.Dump();
            EXPECT_EQ(pod.adUnitIdsAndroid.rewarded, "r1");
            continue;
        }
        // One line even when several fields are at fault, as with the three identifiers that are
        // listed together.
        EXPECT_EQ(log.Errors(), 1) << log.Dump();
        for (const std::string& part : c.named) EXPECT_TRUE(Logged(part)) << part << "\n" << log.Dump();
        EXPECT_FALSE(Logged("short key")) << "a key is named, never shown";
    }
}

}  // namespace
