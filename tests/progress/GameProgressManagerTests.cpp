/*
 * Checks how the progress manager keeps the player's completed level count and maps a level number
 * onto a record of the level pack. Numbers within the pack are served directly; later ones are
 * drawn from shuffled lists, first one that all players share, then one seeded for the player. The
 * manager reads the preference store and the pack as soon as it is created, so tests write both
 * beforehand. Progress is stored as encoded text under a newer key, and a plain int under an older
 * key is carried over when a pack is available to judge it. Several tests take packs away or
 * damage them to pin down the fallbacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "common/Extensions.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "progress/EncryptionHandler.h"
#include "progress/GameProgressManager.h"

using engine::LogLevel;

namespace {

// A pack of `count` records labelled "<prefix> 1" .. "<prefix> count".
std::string PackJson(const std::string& prefix, int count) {
    // Every record has the same harmless values, so only the label tells which record was served.
    std::string text = "{\"allLevels\": [";
    for (int i = 1; i <= count; ++i) {
        // Commas go between records only; JSON allows none after the last.
        if (i > 1) text += ",";
        text += "{\"levelIndex\":\"" + prefix + " " + std::to_string(i) +
                "\",\"rotationalSpeed\":60.0,\"initialDot\":0,\"playingDot\":5,\"initialDirection\":0,"
                "\"isDirectionChange\":false,\"timeAfterDirectionIsChange\":0.0,\"isRotationalSpeedChange\":false,"
                "\"timeAfterRotationalSpeedIsChange\":0.0,\"newRotationalSpeed\":0.0}";
    }
    return text + "]}";
}

// Must match the label format written by PackJson, a prefix, one space and the number.
std::string Label(const std::string& prefix, int designed) { return prefix + " " + std::to_string(designed); }

// Builds the list the manager is expected to hold: designed levels 11 up to the pack's length, in
// the order the seed gives. A pack of 240 yields 230 numbers, a pack of 30 yields 20. The length
// must be at least 10, or the size would go negative before the cast. It calls the shared Shuffle,
// so comparisons against it check the seed and the range, not the shuffling algorithm.
std::vector<int> Shuffled(int seed, int packLength = 240) {
    std::vector<int> numbers(static_cast<std::size_t>(packLength - 10));
    // Starts at 11 because the first ten designed levels are left out of the endless part.
    std::iota(numbers.begin(), numbers.end(), 11);
    Extensions::Shuffle(numbers, seed);
    return numbers;
}

// Returns the text between the first two dashes: for "a-xyz-b" the dashes are at 1 and 5, so it
// takes 3 characters from position 2. Stored progress is compared by this part alone, so the tests
// do not depend on what surrounds it. The text must contain both dashes.
std::string CodePart(const std::string& encoded) {
    const auto first = encoded.find('-');
    const auto second = encoded.find('-', first + 1);
    return encoded.substr(first + 1, second - first - 1);
}

class GameProgressManagerTest : public ::testing::Test {
protected:
    // Has to be set before a manager is created, since it reads and writes progress and seed while
    // starting.
    void SetUp() override { engine::Prefs::SetStore(&prefs); }
    void TearDown() override { engine::Prefs::SetStore(nullptr); }

    GameProgressManager& Create() {
        // The object is active, so the component starts within AddComponent and the returned
        // manager has already looked for its pack.
        return engine.CreateObject("GameProgressManager").AddComponent<GameProgressManager>();
    }
    GameProgressManager& CreateWithPack(int length = 240) {
        assets.Write("AllLevels", PackJson("A", length));
        return Create();
    }

    TempAssets assets;
    engine::MemoryPrefs prefs;
    // Declared last and therefore destroyed first, while the assets and preferences used by its
    // objects still exist.
    engine::Engine engine;
};

TEST_F(GameProgressManagerTest, FirstStartStoresZeroProgressAndDrawsAPlayerSeed) {
    GameProgressManager& manager = CreateWithPack();
    ASSERT_TRUE(prefs.HasKey("LEVELS-CROSSED-NEW"));
    const std::string stored = prefs.GetString("LEVELS-CROSSED-NEW");
    EXPECT_EQ(CodePart(stored), CodePart(EncryptionHandler::Encrypt("0")));
    EXPECT_EQ(manager.GetLevelsCompleted(), 0);
    ASSERT_TRUE(prefs.HasKey("UniquePlayerSeed"));
    const int seed = prefs.GetInt("UniquePlayerSeed");
    // The range begins above 1000, the seed of the shared list, so a player's own list is not
    // drawn with the shared seed.
    EXPECT_GE(seed, 1001);
    EXPECT_LE(seed, 1999);
    EXPECT_EQ(manager.totalLevels, 240);
    EXPECT_EQ(manager.GetTotalLevels(), 240);
    // Rebuilt from the stored seed, which shows that the list in use and the seed kept for the
    // next start belong together.
    EXPECT_EQ(manager.shuffledLevels_Post1000, Shuffled(seed));
}

TEST_F(GameProgressManagerTest, AStoredProgressAndSeedAreKeptAtTheNextStart) {
    // Stored before the manager exists, as an earlier run would have left them.
    prefs.SetString("LEVELS-CROSSED-NEW", EncryptionHandler::Encrypt("57"));
    prefs.SetInt("UniquePlayerSeed", 1234);
    GameProgressManager& manager = CreateWithPack();
    EXPECT_EQ(manager.GetLevelsCompleted(), 57);
    EXPECT_EQ(prefs.GetInt("UniquePlayerSeed"), 1234);
    EXPECT_EQ(manager.shuffledLevels_Post1000, Shuffled(1234));
}

TEST_F(GameProgressManagerTest, TheSharedShuffleIsElevenTo240WithSeed1000) {
    GameProgressManager& manager = CreateWithPack();
    const std::vector<int> expected = Shuffled(1000);
    EXPECT_EQ(manager.shuffledLevels, expected);
    // A sorted copy checks the contents apart from the order: 240 less the first ten leaves 230
    // numbers, from 11 to 240.
    std::vector<int> sorted = manager.shuffledLevels;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 230u);
    EXPECT_EQ(sorted.front(), 11);
    EXPECT_EQ(sorted.back(), 240);
    EXPECT_NE(sorted, manager.shuffledLevels) << "the list must actually be shuffled";
}

// One level number with the record and technical id expected for it. Within the pack the technical
// id is the level number; beyond it, the list index plus one.
struct LevelCase {
    int levelId;
    int technicalId;
    // Designed level expected: from the list (shared or player's) at this index, or designed directly.
    enum class From { Designed, Shared, Player } from;
    int index;  // designed number for Designed, list index otherwise
};

class GetLevelTable : public GameProgressManagerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GetLevelTable, MapsTheLevelNumberOntoItsRecord) {
    const LevelCase c = GetParam();
    // A fixed player seed other than 1000 makes the player's list predictable and different from
    // the shared one.
    prefs.SetInt("UniquePlayerSeed", 1500);
    GameProgressManager& manager = CreateWithPack();
    int designed = c.index;
    // For the two list cases the index is looked up in the expected list; for Designed it already
    // is the record's number.
    if (c.from == LevelCase::From::Shared) designed = Shuffled(1000)[static_cast<std::size_t>(c.index)];
    if (c.from == LevelCase::From::Player) designed = Shuffled(1500)[static_cast<std::size_t>(c.index)];
    const Level* level = manager.GetLevel(c.levelId);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelIndex, Label("A", designed));
    EXPECT_EQ(manager.GetTechnicalLevelId(c.levelId), c.technicalId);
}

// For a pack of 240 the list index is (level - 241) % 230. Level 470 gives 229, the last entry,
// and 471 wraps to 0. Level 1240 is the thousandth endless level: 999 % 230 = 79 in the shared
// list. Level 1241 moves to the player's list without restarting the count, 1000 % 230 = 80, so
// its technical id is 81. The cases sit on both sides of each such border.
INSTANTIATE_TEST_SUITE_P(
    PackOf240, GetLevelTable,
    ::testing::Values(LevelCase{1, 1, LevelCase::From::Designed, 1},
                      LevelCase{11, 11, LevelCase::From::Designed, 11},
                      LevelCase{240, 240, LevelCase::From::Designed, 240},
                      LevelCase{241, 1, LevelCase::From::Shared, 0},
                      LevelCase{470, 230, LevelCase::From::Shared, 229},
                      LevelCase{471, 1, LevelCase::From::Shared, 0},
                      LevelCase{1240, 80, LevelCase::From::Shared, 79},
                      LevelCase{1241, 81, LevelCase::From::Player, 80},
                      LevelCase{1470, 80, LevelCase::From::Player, 79},
                      LevelCase{1471, 81, LevelCase::From::Player, 80}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return "Level" + std::to_string(info.param.levelId); });

TEST_F(GameProgressManagerTest, EndlessLevelsNeverServeTheFirstTenDesignedLevels) {
    GameProgressManager& manager = CreateWithPack();
    // Covers 2001 levels: the 1000 from the shared list and then 1001 from the player's, so both
    // lists are passed through several times.
    for (int id = 241; id <= 241 + 2000; ++id) {
        const Level* level = manager.GetLevel(id);
        ASSERT_NE(level, nullptr) << id;
        // Skips the one-letter prefix and the space, so "A 57" gives 57.
        const int designed = std::stoi(level->levelIndex.substr(2));
        ASSERT_GE(designed, 11) << "level " << id;
    }
}

// Two installations: a fresh engine and store each, with different player seeds.
TEST(GameProgressManagerSeeds, DifferentPlayersShareTheFirstThousandEndlessLevelsOnly) {
    TempAssets assets;
    assets.Write("AllLevels", PackJson("A", 240));
    std::vector<std::string> labels[2];
    // The two ends of the range from which seeds are drawn.
    const int seeds[2] = {1001, 1999};
    for (int player = 0; player < 2; ++player) {
        engine::MemoryPrefs prefs;
        engine::Prefs::SetStore(&prefs);
        prefs.SetInt("UniquePlayerSeed", seeds[player]);
        {
            // This scope destroys the manager before the store is detached and the preferences go
            // away.
            engine::Engine engine;
            auto& manager = engine.CreateObject("GameProgressManager").AddComponent<GameProgressManager>();
            // Labels are copied as text because the records may not outlive this engine. The range
            // holds 1230 levels: 1000 shared ones and then 230 of the player's own.
            for (int id = 241; id <= 1470; ++id) labels[player].push_back(manager.GetLevel(id)->levelIndex);
        }
        engine::Prefs::SetStore(nullptr);
    }
    const std::size_t shared = 1000;  // levels 241 .. 1240
    EXPECT_TRUE(std::equal(labels[0].begin(), labels[0].begin() + shared, labels[1].begin()));
    // The remaining 230 need only differ somewhere; two shuffles may agree at single positions.
    EXPECT_FALSE(std::equal(labels[0].begin() + shared, labels[0].end(), labels[1].begin() + shared));
}

// A count under the older key, what the newer key held, and the progress expected after the start.
struct OlderKeyCase {
    const char* name;
    int older;
    const char* storedNew;  // what LEVELS-CROSSED-NEW held before, or nullptr
    int expected;
};

class OlderKeyTable : public GameProgressManagerTest, public ::testing::WithParamInterface<OlderKeyCase> {};

TEST_P(OlderKeyTable, IsCarriedOverAndDeleted) {
    const OlderKeyCase c = GetParam();
    // The older key holds a plain int, while the newer one holds encoded text.
    prefs.SetInt("LEVELS-CROSSED", c.older);
    if (c.storedNew) prefs.SetString("LEVELS-CROSSED-NEW", EncryptionHandler::Encrypt(c.storedNew));
    GameProgressManager& manager = CreateWithPack();
    // The older key goes in every case, also when its value was not used, so it is judged once and
    // cannot come back at a later start.
    EXPECT_FALSE(prefs.HasKey("LEVELS-CROSSED"));
    EXPECT_EQ(manager.GetLevelsCompleted(), c.expected);
}

// An older value counts only from 0 up to the pack's 240 levels. 250, -5 and the largest int are
// out of range and leave the newer value, or 0 if there is none. A usable value is compared with
// the newer one and the higher wins: 10 against 40 stays 40, 100 against 40 becomes 100.
INSTANTIATE_TEST_SUITE_P(
    PackOf240, OlderKeyTable,
    ::testing::Values(OlderKeyCase{"Within", 37, nullptr, 37}, OlderKeyCase{"LastLevel", 240, nullptr, 240},
                      OlderKeyCase{"BeyondThePack", 250, nullptr, 0}, OlderKeyCase{"Zero", 0, nullptr, 0},
                      // The higher of the two is kept: an older key never sets progress back.
                      OlderKeyCase{"LowerKeepsNewer", 10, "40", 40},
                      OlderKeyCase{"HigherRaisesNewer", 100, "40", 100},
                      OlderKeyCase{"BeyondKeepsNewer", 250, "100", 100},
                      OlderKeyCase{"NegativeKeepsNewer", -5, "40", 40},
                      OlderKeyCase{"Negative", -5, nullptr, 0},
                      OlderKeyCase{"IntMaxKeepsNewer", 2147483647, "40", 40}),
    [](const ::testing::TestParamInfo<OlderKeyCase>& info) { return std::string(info.param.name); });

TEST_F(GameProgressManagerTest, ProgressIsRaisedButNeverLoweredExceptWhenForced) {
    GameProgressManager& manager = CreateWithPack();
    manager.SetLevelsCompleted(10);
    EXPECT_EQ(manager.GetLevelsCompleted(), 10);
    manager.SetLevelsCompleted(5);
    EXPECT_EQ(manager.GetLevelsCompleted(), 10);
    manager.SetLevelsCompleted(10);
    EXPECT_EQ(manager.GetLevelsCompleted(), 10);
    manager.SetLevelsCompleted(12);
    EXPECT_EQ(manager.GetLevelsCompleted(), 12);
    manager.SetLevelsCompleted(3);
    EXPECT_EQ(manager.GetLevelsCompleted(), 12);
    // The forced setter skips the comparison with the stored count, so it can lower it. It has no
    // upper limit either, as the next call shows.
    manager.SetLevelsCompletedForced(5);
    EXPECT_EQ(manager.GetLevelsCompleted(), 5);
    manager.SetLevelsCompletedForced(100000);
    EXPECT_EQ(manager.GetLevelsCompleted(), 100000) << "a forced value beyond every level is kept";
    EXPECT_EQ(CodePart(prefs.GetString("LEVELS-CROSSED-NEW")), CodePart(EncryptionHandler::Encrypt("100000")));
}

TEST_F(GameProgressManagerTest, ARandomLevelIsBeyondThePackAndBeyondTheProgress) {
    GameProgressManager& manager = CreateWithPack();
    manager.SetLevelsCompletedForced(240);
    // Both conditions must hold: the number lies beyond the pack's 240 levels and beyond the
    // progress. With progress 240, level 241 qualifies and 240 does not; once progress is 241, the
    // first such level is 242.
    EXPECT_TRUE(manager.IsRandomLevel(241));
    EXPECT_FALSE(manager.IsRandomLevel(240));
    manager.SetLevelsCompletedForced(241);
    EXPECT_FALSE(manager.IsRandomLevel(241));
    EXPECT_TRUE(manager.IsRandomLevel(242));
    manager.SetLevelsCompletedForced(500);
    EXPECT_FALSE(manager.IsRandomLevel(241));
}

// A damaged text and whether reading it should log a warning that names the key.
struct DamagedCase {
    const char* name;
    std::string text;
    bool warns;
};

class DamagedProgress : public GameProgressManagerTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedProgress, ReadsAsZeroAndIsOverwrittenByTheNextCompletion) {
    const DamagedCase c = GetParam();
    prefs.SetString("LEVELS-CROSSED-NEW", c.text);
    GameProgressManager& manager = CreateWithPack();
    // Started after the manager, so warnings from its start are not counted and the single read
    // below accounts for the number.
    engine::LogCapture log;
    EXPECT_EQ(manager.GetLevelsCompleted(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"LEVELS-CROSSED-NEW\""), c.warns ? 1 : 0) << log.Dump();
    // The damaged text counts as 0, so 1 is higher and the ordinary setter replaces it; no forced
    // write is needed.
    manager.SetLevelsCompleted(1);
    EXPECT_EQ(manager.GetLevelsCompleted(), 1);
}

// Repeats one letter that the handler's own table lists for the digit 1, so the text follows the
// table if it changes.
const std::string kTwentyCodeLetters(20, EncryptionHandler::encryptedStringCorrespondingToInt[1][0]);

// The first three hold no readable code and count as 0 silently. The last two decode to digits
// that do not fit, by different margins: eighteen ones, about 1.1e17, still fit in 64 bits but not
// in an int, while twenty ones, about 1.1e19, exceed even a signed 64-bit number. Those two are
// warned about.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedProgress,
    ::testing::Values(DamagedCase{"NoDash", "garbage", false}, DamagedCase{"Empty", "", false},
                      DamagedCase{"DigitsInCode", "x-7-z", false},
                      DamagedCase{"OverLongCode", "a-" + kTwentyCodeLetters + "-b-c", true},
                      // eighteen ones decode to far above 2^31 - 1
                      DamagedCase{"AboveInt32", "a-" + std::string(18, kTwentyCodeLetters[0]) + "-b-c", true}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(GameProgressManagerTest, ARecordInTheStoreOfAnotherKindReadsAsZero) {
    // The key exists but as an int, so there is no text to decode; the 55 must not be taken for
    // progress.
    prefs.SetInt("LEVELS-CROSSED-NEW", 55);  // not the scrambled text
    GameProgressManager& manager = CreateWithPack();
    EXPECT_EQ(manager.GetLevelsCompleted(), 0);
}

TEST_F(GameProgressManagerTest, WithoutAnyLevelPackNothingCanBePlayedAndNothingCrashes) {
    prefs.SetInt("LEVELS-CROSSED", 37);
    // Opened before the manager, because the missing pack is reported during its start.
    engine::LogCapture log;
    GameProgressManager& manager = Create();
    EXPECT_EQ(manager.levelPack, nullptr);
    EXPECT_EQ(manager.totalLevels, 0);
    EXPECT_TRUE(manager.shuffledLevels.empty());
    EXPECT_TRUE(log.Contains("no level pack"));
    log.Clear();
    // One number from each region: the first and last designed level, the shared list and the
    // player's list. Each must log at least one error, hence at least 4 below.
    for (int id : {1, 240, 241, 1241}) {
        EXPECT_EQ(manager.GetLevel(id), nullptr) << id;
        EXPECT_EQ(manager.GetTechnicalLevelId(id), 0);
    }
    EXPECT_GE(log.Count(LogLevel::Error, "cannot be played"), 4);
    // The older progress waits for a start that has a pack, instead of being thrown away as out of range.
    EXPECT_EQ(prefs.GetInt("LEVELS-CROSSED"), 37);
    EXPECT_EQ(manager.GetLevelsCompleted(), 0);
}

TEST_F(GameProgressManagerTest, WithOnlyTheRelaunchPackTheFirstLevelStartBuildsTotalAndLists) {
    assets.Write("LevelManager_relaunch_3a", PackJson("R", 240));
    prefs.SetInt("LEVELS-CROSSED", 37);
    GameProgressManager& manager = Create();
    // The start does not try the relaunch pack, so the total stays 0 and the older progress cannot
    // be judged yet. The first GetLevel loads it and makes up for both.
    EXPECT_EQ(manager.totalLevels, 0);
    const Level* first = manager.GetLevel(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->levelIndex, "R 1");
    EXPECT_EQ(manager.totalLevels, 240);
    EXPECT_EQ(manager.shuffledLevels, Shuffled(1000));
    EXPECT_EQ(manager.GetLevel(241)->levelIndex, Label("R", Shuffled(1000)[0]));
    EXPECT_EQ(manager.GetLevelsCompleted(), 37) << "the older progress is carried over then";
    EXPECT_FALSE(prefs.HasKey("LEVELS-CROSSED"));
}

TEST_F(GameProgressManagerTest, AResourceThatIsNotALevelPackIsNotUsed) {
    // Valid JSON without a list of levels, so it is the content that is refused and not the
    // syntax.
    assets.Write("AllLevels", "{\"something\": 1}");
    GameProgressManager& manager = Create();
    EXPECT_EQ(manager.levelPack, nullptr);
    EXPECT_EQ(manager.GetLevel(1), nullptr);
}

TEST_F(GameProgressManagerTest, APackWithARecordOutOfRangeIsRefusedWithOneLineNamingFileAndRecord) {
    std::string pack = PackJson("A", 240);
    // Record "A 13" sits at index 12, since the error message counts from zero. The search text
    // spans three fields so that it matches this record alone.
    const std::string record = "\"levelIndex\":\"A 13\",\"rotationalSpeed\":60.0,\"initialDot\":0";
    // replace throws if the position is npos, so a change to PackJson's format is caught here
    // first.
    ASSERT_NE(pack.find(record), std::string::npos);
    pack.replace(pack.find(record), record.size(), "\"levelIndex\":\"A 13\",\"rotationalSpeed\":60.0,\"initialDot\":2000000");
    assets.Write("AllLevels", pack);
    assets.Write("LevelManager_relaunch_3a", PackJson("R", 240));
    engine::LogCapture log;
    GameProgressManager& manager = Create();
    ASSERT_GE(log.Errors(), 1) << log.Dump();
    const std::string line = log.lines().front().text;
    // Counted by the record's name, so other errors about the missing pack may follow without
    // failing this check.
    EXPECT_EQ(log.Count(LogLevel::Error, "allLevels[12]"), 1) << "one line: " << log.Dump();
    EXPECT_NE(line.find("Resources/AllLevels.json"), std::string::npos) << line;
    EXPECT_NE(line.find("allLevels[12]"), std::string::npos) << line;
    EXPECT_NE(line.find("initialDot 2000000"), std::string::npos) << line;
    EXPECT_EQ(manager.levelPack, nullptr);
    // The level start falls back on the relaunch pack, as for a pack that does not read.
    ASSERT_NE(manager.GetLevel(13), nullptr);
    EXPECT_EQ(manager.GetLevel(13)->levelIndex, "R 13");
}

TEST_F(GameProgressManagerTest, APackSetByTheSceneIsUsedAndNoResourceIsLoaded) {
    assets.Write("AllLevels", PackJson("A", 240));
    auto pack = LevelPack::Parse(PackJson("S", 30), "scene");
    ASSERT_NE(pack, nullptr);
    engine::GameObject& holder = engine.CreateObject("GameProgressManager");
    // A component added to an inactive object does not start until the object is activated. That
    // leaves room to set levelPack first, as a loaded scene would.
    holder.SetActive(false);
    GameProgressManager& manager = holder.AddComponent<GameProgressManager>();
    manager.levelPack = pack;
    holder.SetActive(true);
    // The file was written above, so not being loaded means that the manager did not ask for it.
    EXPECT_FALSE(engine::Resources::IsLoaded("AllLevels"));
    EXPECT_EQ(manager.totalLevels, 30);
    EXPECT_EQ(manager.shuffledLevels, Shuffled(1000, 30));
    EXPECT_EQ(manager.GetLevel(30)->levelIndex, "S 30");
    // With 30 designed levels the endless part begins at 31, and its list has 20 entries. Level 51
    // is 20 further on, so it wraps to the first entry and technical id 1.
    EXPECT_EQ(manager.GetLevel(31)->levelIndex, Label("S", Shuffled(1000, 30)[0]));
    EXPECT_EQ(manager.GetTechnicalLevelId(51), 1);  // c = 20
}

TEST_F(GameProgressManagerTest, AnUnloadedPackIsReplacedByTheRelaunchPack) {
    assets.Write("LevelManager_relaunch_3a", PackJson("R", 240));
    GameProgressManager& manager = CreateWithPack();
    const Level* before = manager.GetLevel(7);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->levelIndex, "A 7");
    // The relaunch pack is left alone while the first pack is still there.
    EXPECT_FALSE(engine::Resources::IsLoaded("LevelManager_relaunch_3a"));

    engine::Resources::Unload("AllLevels");
    // The manager notices the unloading at the next request, not when it happens. The number 7 now
    // names the record in the other pack.
    const Level* after = manager.GetLevel(7);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->levelIndex, "R 7");
    EXPECT_EQ(manager.GetLevel(241)->levelIndex, Label("R", Shuffled(1000)[0]));
    // The pointer was obtained before the unloading, so unloading must not free records that
    // callers may still hold.
    EXPECT_EQ(before->levelIndex, "A 7") << "a record handed out before stays readable";
}

TEST_F(GameProgressManagerTest, AnUnloadedPackWithNoRelaunchPackAnswersNoRecord) {
    GameProgressManager& manager = CreateWithPack();
    engine::Resources::Unload("AllLevels");
    engine::LogCapture log;
    // Neither pack can be had now, so the answer is null with an error, the same as without a pack
    // from the start.
    EXPECT_EQ(manager.GetLevel(7), nullptr);
    EXPECT_TRUE(log.Contains("cannot be played")) << log.Dump();
}

TEST_F(GameProgressManagerTest, AShorterRelaunchPackAnswersNoRecordBeyondItsEnd) {
    assets.Write("LevelManager_relaunch_3a", PackJson("R", 100));
    GameProgressManager& manager = CreateWithPack();
    engine::Resources::Unload("AllLevels");
    engine::LogCapture log;
    // Level 100 is the last record of the shorter pack and must be served without an error.
    EXPECT_EQ(manager.GetLevel(100)->levelIndex, "R 100");
    // Level 200 was a designed level of the first pack. The shorter one has no such record, so the
    // answer is null with one error, and the number is not wrapped round into an endless level.
    EXPECT_EQ(manager.GetLevel(200), nullptr);
    EXPECT_EQ(log.Errors(), 1) << log.Dump();
}

TEST_F(GameProgressManagerTest, LevelNumbersBelowOneHaveNoRecord) {
    GameProgressManager& manager = CreateWithPack();
    engine::LogCapture log;
    // Zero and negative numbers would give an index before the first record, so each is answered
    // with null and one error.
    EXPECT_EQ(manager.GetLevel(0), nullptr);
    EXPECT_EQ(manager.GetLevel(-3), nullptr);
    EXPECT_EQ(log.Errors(), 2);
}

TEST_F(GameProgressManagerTest, ASecondManagerKeepsItsObjectAndTheFirstStaysTheInstance) {
    GameProgressManager& first = CreateWithPack();
    engine.CreateObject("Another").AddComponent<GameProgressManager>();
    // A step gives a pending destruction time to happen; without it, Find could still see an
    // object already marked for removal.
    engine.Step();
    EXPECT_NE(engine.Find("Another"), nullptr);
    EXPECT_EQ(GameProgressManager::Instance(), &first);
}

}  // namespace
