#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/GameTexts.h"
#include "engine/Random.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseRemoteConfig.h"
#include "tests/scene/SceneFixture.h"

namespace {

// What a language must not change: the records the analytics services are given and the stored keys with
// their values are data, read by people and programs in English, whatever the player reads.
class DataStaysEnglish : public SceneFixture {
protected:
    void BeforeLaunch() override {
        android::Platform::SetLocaleTag(language);
        // The same player in every language: the same seed, the same A/B groups.
        engine::Random::InitState(7);
    }

    struct Played {
        std::vector<std::string> records;           // every analytics call, without its moment
        std::map<std::string, std::string> stored;  // every stored key and value
    };

    Played PlayIn(const std::string& tag) {
        language = tag;
        std::vector<std::string> keys;
        for (const auto& [key, value] : prefs.values()) keys.push_back(key);
        for (const std::string& key : keys) prefs.DeleteKey(key);
        // A fresh device too: no remote values kept from the last language's fetch.
        std::error_code kept;
        std::filesystem::remove(firebase::FirebaseRemoteConfig::KeptFile(), kept);
        engine::Prefs::SetInt(UserConsentManager::kConsentKey, 1);
        Restart();
        EXPECT_EQ(GameTexts::language(), tag);
        // The remote settings are read on a thread of their own: the same play waits for them in every run.
        EXPECT_TRUE(RunUntilWorkerAnswers([] { return firebase::FirebaseApp::journal().Count("activated") > 0; }, 10));
        // A level won, the next one lost to a strike, home again.
        PlayFromHome(1);
        for (int i = 0; i < 3 && !IsOpen("LevelComplete"); ++i) {
            Throw();
            RunFor(0.4);
        }
        EXPECT_TRUE(RunUntil([&] { return IsOpen("LevelComplete"); }, 3)) << tag << " " << ::testing::PrintToString(Stack());
        RunFor(2);
        Press("BtnNext");
        RunFor(1.5);
        TapToThrow();
        Step(6);
        TapToThrow();
        RunFor(8);
        Back();
        RunFor(2);

        Played played;
        for (const sdk::Journal* journal : {&gameanalytics::GameAnalytics::journal(), &firebase::FirebaseApp::journal(),
                                            &appsflyer::AppsFlyer::journal()})
            for (nlohmann::json entry : journal->entries()) {
                entry.erase("time");
                entry.erase("frame");
                played.records.push_back(journal->name() + " " + entry.dump());
            }
        // The remote settings come from a thread of their own, so their records may land a frame apart: the
        // records are compared as a whole, not in order.
        std::sort(played.records.begin(), played.records.end());
        for (const auto& [key, value] : prefs.values())
            played.stored[key] = std::visit([](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return v;
                else return std::to_string(v);
            }, value);
        return played;
    }

    std::string language = "en-US";
};

TEST_F(DataStaysEnglish, AnalyticsAndStoredKeysAreTheSameInEveryLanguage) {
    const Played english = PlayIn("en-US");
    ASSERT_GT(english.records.size(), 5u);
    ASSERT_TRUE(english.stored.count("LEVELS-CROSSED-NEW"));
    for (const char* tag : {"ar", "ja", "hi", "iw-IL", "th", "de"}) {
        SCOPED_TRACE(tag);
        const Played other = PlayIn(tag);
        EXPECT_EQ(other.records, english.records);
        EXPECT_EQ(other.stored, english.stored);
    }
}

}  // namespace
