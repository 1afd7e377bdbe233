/*
 * Checks which designed level the show command reports for a level number, and where the player's
 * seed comes from. Levels 1 to 240 are the pack's own; later ones go through a shuffled list,
 * which the tests rebuild with the same shuffle function and compare with the command's JSON. The
 * first 1000 endless levels use a fixed seed and those after them the player's, taken from the
 * command line, from the store, or newly drawn. Tests of the stored seed point the process at a
 * data directory of their own, which the base fixture resets.
 */
#include <algorithm>
#include <numeric>

#include "CommandFixture.h"
#include "common/Extensions.h"
#include "engine/Prefs.h"

namespace {

// The designed levels the endless run draws from (11 to 240), shuffled as the progression shuffles them.
std::vector<int> Shuffled(int seed) {
    // 11 to 240 inclusive makes 230 levels; before the shuffle, index 0 holds 11 and index 229
    // holds 240.
    std::vector<int> levels(230);
    std::iota(levels.begin(), levels.end(), 11);
    Extensions::Shuffle(levels, seed);
    return levels;
}

class ShowTest : public CommandFixture {
protected:
    void SetUp() override {
        // The base setup comes first because it creates the test's directory. If the assertion
        // below fails, GoogleTest skips the test body, so tests can use the pack without checking
        // it.
        CommandFixture::SetUp();
        pack = LoadShipped("AllLevels");
        ASSERT_NE(pack, nullptr);
    }

    // `levels show` with these words; one JSON object expected.
    nlohmann::json Show(std::vector<std::string> words) {
        words.insert(words.begin(), "show");
        const Run r = Levels(words);
        EXPECT_EQ(r.status, 0) << r.Dump();
        EXPECT_EQ(r.out.size(), 1u) << r.Dump();
        // Fatal assertions cannot be used in a function that returns a value, so empty output is
        // handled here and gives a null object.
        return r.out.empty() ? nlohmann::json{} : r.Json().front();
    }
    nlohmann::json Record(int designed) const {
        // Writing the record out and parsing it again puts it through the same steps as the
        // command's output, so numbers and key order cannot cause a false difference.
        return nlohmann::json::parse(pack->allLevels[static_cast<std::size_t>(designed - 1)].ToJson().dump());
    }

    std::shared_ptr<LevelPack> pack;
};

TEST_F(ShowTest, DesignedLevelsPlayTheirOwnRecord) {
    for (int level : {1, 240}) {
        SCOPED_TRACE(level);
        const nlohmann::json o = Show({std::to_string(level)});
        EXPECT_EQ(o["level"], level);
        EXPECT_EQ(o["designedLevel"], level);
        EXPECT_EQ(o["endless"], false);
        EXPECT_EQ(o["record"], Record(level));
        EXPECT_TRUE(o["playerSeed"].is_null()) << "no seed plays a part within the pack";
    }
}

TEST_F(ShowTest, EndlessLevelsFollowTheSharedShuffleThenThePlayersOwn) {
    const std::vector<int> shared = Shuffled(1000);
    // Level 241 is the first endless level, the same for every player; 471 starts the cycle again.
    for (const char* seed : {"1234", "1777"}) {
        const nlohmann::json o = Show({"241", "--player-seed", seed});
        EXPECT_EQ(o["endless"], true);
        EXPECT_EQ(o["endlessPosition"], 1);
        EXPECT_EQ(o["shuffle"], "shuffledLevels");
        EXPECT_EQ(o["designedLevel"], shared[0]) << "seed " << seed;
        EXPECT_EQ(o["record"], Record(shared[0]));
    }
    // 471 - 240 = 231, one more than the 230 in the list, so it falls on the first entry again.
    EXPECT_EQ(Show({"471", "--player-seed", "1234"})["designedLevel"], shared[0]);

    // From the 1001st endless level on the player's seed decides, and the cycle position carries over (81).
    for (int seed : {1234, 1777}) {
        const nlohmann::json o = Show({"1241", "--player-seed", std::to_string(seed)});
        EXPECT_EQ(o["shuffle"], "shuffledLevels_Post1000");
        // 1241 - 240 = 1001, and four full cycles take 920 of those, which leaves position 81, or
        // index 80 in the list.
        EXPECT_EQ(o["cyclePosition"], 81);
        EXPECT_EQ(o["playerSeed"], seed);
        EXPECT_EQ(o["designedLevel"], Shuffled(seed)[80]) << "seed " << seed;
        EXPECT_EQ(o["record"], Record(Shuffled(seed)[80]));
    }
    // If both seeds gave the same level here, the loop above could not show that the seed matters.
    ASSERT_NE(Shuffled(1234)[80], Shuffled(1777)[80]) << "pick seeds that tell the lists apart";
}

TEST_F(ShowTest, WithoutASeedThePlayersStoredSeedDecides) {
    const std::filesystem::path player = dir / "player";
    {
        // The inner scope closes the store before the command opens the same directory.
        engine::SqlitePrefs store(player);
        store.SetInt("UniquePlayerSeed", 1500);
        store.Save();
    }
    engine::SetDataDirectory(player);
    const nlohmann::json o = Show({"1241"});
    EXPECT_EQ(o["playerSeed"], 1500);
    EXPECT_EQ(o["seedSource"], "stored");
    // Passing the same number explicitly must lead to the same level, so only the source of the
    // seed differs.
    EXPECT_EQ(o["designedLevel"], Show({"1241", "--player-seed", "1500"})["designedLevel"]);
}

TEST_F(ShowTest, WithoutAStoredSeedOneIsDrawnAndKeptAsTheGameWould) {
    const std::filesystem::path player = dir / "fresh";
    engine::SetDataDirectory(player);
    // Level 1300 is endless level 1060, past the first 1000, so a player's seed is needed and has
    // to be drawn.
    const nlohmann::json first = Show({"1300"});
    EXPECT_EQ(first["seedSource"], "drawn and stored");
    const int seed = first["playerSeed"];
    EXPECT_GE(seed, 1001);
    EXPECT_LE(seed, 1999);
    {
        engine::SqlitePrefs store(player);
        // Reading the store directly proves that the seed was saved and not merely printed.
        EXPECT_EQ(store.GetInt("UniquePlayerSeed"), seed);
    }
    const nlohmann::json again = Show({"1300"});
    EXPECT_EQ(again["seedSource"], "stored");
    EXPECT_EQ(again["designedLevel"], first["designedLevel"]);
}

TEST_F(ShowTest, PackByPathOrResourceName) {
    const auto relaunch = LoadShipped("LevelManager_relaunch_3a");
    ASSERT_NE(relaunch, nullptr);
    const nlohmann::json expected = nlohmann::json::parse(relaunch->allLevels[99].ToJson().dump());
    // Without a difference at level 100, a command that ignored the pack option and used the main
    // pack would pass as well.
    ASSERT_NE(expected, Record(100)) << "the two packs differ at this level";
    for (const std::string& pack : {std::string("LevelManager_relaunch_3a"), ShippedPack("LevelManager_relaunch_3a").string()}) {
        const nlohmann::json o = Show({"100", "--pack", pack});
        EXPECT_EQ(o["record"], expected) << pack;
        EXPECT_EQ(std::filesystem::path(o["pack"].get<std::string>()).filename(), "LevelManager_relaunch_3a.json");
    }
}

}  // namespace
