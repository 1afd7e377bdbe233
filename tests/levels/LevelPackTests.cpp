/*
 * Covers a level pack from its JSON text to the rules a playable level must meet. Loading comes
 * first: a document either yields a pack with its records in order, or a null pack and exactly one
 * logged error, which LogCapture collects and the tests search for file, record and field.
 * Validate is a separate second stage, run on packs built in memory, and returns a list of
 * problems instead of logging. The last part checks how many arrows fit around the disc by
 * comparing a fixed table and an independent geometric calculation with PlayField.
 */
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "gameplay/Direction.h"
#include "gameplay/LevelPack.h"
#include "gameplay/PlayField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kData = GYRELANCE_TEST_DATA;

// Joins the text of the error lines alone, so a search for a file or field name cannot be
// satisfied by a message of another level.
std::string Errors(const engine::LogCapture& log) {
    std::string all;
    for (const auto& line : log.lines()) {
        if (line.level == engine::LogLevel::Error) all += line.text + "\n";
    }
    return all;
}

TEST(LevelPackLoad, ReadsEveryFieldOfEveryRecordInOrder) {
    engine::LogCapture log;
    const auto pack = LevelPack::Load(kData / "small_pack.json");
    ASSERT_NE(pack, nullptr) << log.Dump();
    EXPECT_EQ(log.Errors(), 0);
    ASSERT_EQ(pack->allLevels.size(), 3u);

    const Level& second = pack->allLevels[1];
    EXPECT_EQ(second.levelIndex, "Level 2");
    EXPECT_FLOAT_EQ(second.rotationalSpeed, 90.5f);
    EXPECT_EQ(second.initialDot, 4);
    EXPECT_EQ(second.playingDot, 6);
    EXPECT_EQ(second.initialDirection, -1);
    EXPECT_TRUE(second.isDirectionChange);
    EXPECT_FLOAT_EQ(second.timeAfterDirectionIsChange, 2.5f);
    EXPECT_TRUE(second.isRotationalSpeedChange);
    EXPECT_FLOAT_EQ(second.timeAfterRotationalSpeedIsChange, 3.0f);
    EXPECT_FLOAT_EQ(second.newRotationalSpeed, 200.0f);

    EXPECT_EQ(pack->allLevels[0].levelIndex, "Level 1");
    EXPECT_EQ(pack->allLevels[0].playingDot, 3);
    // A negative count of starting arrows is legal data: the disc simply starts empty.
    EXPECT_EQ(pack->allLevels[2].initialDot, -2);
    EXPECT_EQ(pack->allLevels[2].initialDirection, 1);
}

TEST(LevelPackLoad, WritesAndReadsBackTheSameRecordsWithFieldsInRecordOrder) {
    const auto pack = LevelPack::Load(kData / "small_pack.json");
    ASSERT_NE(pack, nullptr);
    const auto json = pack->ToJson();

    const auto again = LevelPack::Parse(json.dump(), "written");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->allLevels, pack->allLevels);

    std::vector<std::string> keys;
    // A plain nlohmann::json sorts its keys and would give initialDirection first, so this
    // comparison holds only while ToJson returns a document that keeps insertion order.
    for (const auto& [key, value] : json["allLevels"][0].items()) keys.push_back(key);
    const std::vector<std::string> expected{"levelIndex", "rotationalSpeed", "initialDot", "playingDot",
                                            "initialDirection", "isDirectionChange", "timeAfterDirectionIsChange",
                                            "isRotationalSpeedChange", "timeAfterRotationalSpeedIsChange",
                                            "newRotationalSpeed"};
    EXPECT_EQ(keys, expected);
}

TEST(LevelPackLoad, FileThatCannotBeReadGivesOneErrorNamingItAndNoPack) {
    // The second path is the data directory itself: it exists but cannot be read as a file, and
    // has to end in the same way as a missing one.
    for (const auto& file : {kData / "no_such_pack.json", kData}) {
        engine::LogCapture log;
        EXPECT_EQ(LevelPack::Load(file), nullptr);
        EXPECT_EQ(log.Errors(), 1) << log.Dump();
        EXPECT_NE(Errors(log).find(file.string()), std::string::npos) << Errors(log);
    }
}

TEST(LevelPackLoad, MalformedJsonGivesOneErrorNamingTheFileAndNoPack) {
    engine::LogCapture log;
    const auto file = kData / "malformed.json";
    EXPECT_EQ(LevelPack::Load(file), nullptr);
    EXPECT_EQ(log.Errors(), 1) << log.Dump();
    EXPECT_NE(Errors(log).find(file.string()), std::string::npos) << Errors(log);
    EXPECT_NE(Errors(log).find("not valid JSON"), std::string::npos) << Errors(log);
}

TEST(LevelPackLoad, DocumentOfTheWrongShapeGivesOneErrorAndNoPack) {
    // In turn: a top level that is not an object (twice), a missing allLevels, an allLevels that
    // is not an array (twice), and empty text, which is not JSON at all.
    for (const char* text : {"[]", "42", R"({"levels": []})", R"({"allLevels": {}})", R"({"allLevels": "x"})", ""}) {
        engine::LogCapture log;
        EXPECT_EQ(LevelPack::Parse(text, "shape.json"), nullptr) << text;
        EXPECT_EQ(log.Errors(), 1) << text << "\n" << log.Dump();
        EXPECT_NE(Errors(log).find("shape.json"), std::string::npos) << Errors(log);
    }
}

// Loading accepts zero levels; it is Validate that counts them and reports an empty pack as a
// problem.
TEST(LevelPackLoad, EmptyPackLoadsAsAPackWithoutLevels) {
    engine::LogCapture log;
    const auto pack = LevelPack::Parse(R"({"allLevels": []})", "empty.json");
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->allLevels.empty());
    EXPECT_EQ(log.Errors(), 0);
}

// A record that loads without error. The bad-record tests damage one field of it, so the single
// error they expect can come only from that field. The whole numbers given for speeds and times
// also show that float fields accept integers.
nlohmann::json GoodRecord(const std::string& label) {
    return {{"levelIndex", label},
            {"rotationalSpeed", 80},
            {"initialDot", 2},
            {"playingDot", 5},
            {"initialDirection", 0},
            {"isDirectionChange", false},
            {"timeAfterDirectionIsChange", 0},
            {"isRotationalSpeedChange", false},
            {"timeAfterRotationalSpeedIsChange", 0},
            {"newRotationalSpeed", 0}};
}

// The index counts from 0 and the label from 1, so the middle record of three is allLevels[1] and
// "Level 2" at once.
constexpr const char* kSecond = "allLevels[1] (levelIndex \"Level 2\")";

struct BadRecord {
    const char* field;
    nlohmann::json value;  // null: the field is left out
    const char* record;  // how the error names the record
};

class LevelPackBadRecord : public testing::TestWithParam<BadRecord> {};

TEST_P(LevelPackBadRecord, GivesOneErrorNamingFileRecordAndFieldAndNoPack) {
    const BadRecord& bad = GetParam();
    // The bad record sits between two good ones, so an error naming the first or last record would
    // be noticed. The inner braces become a JSON array because their elements are objects, not
    // pairs of a key and a value.
    nlohmann::json doc{{"allLevels", {GoodRecord("Level 1"), GoodRecord("Level 2"), GoodRecord("Level 3")}}};
    // Null serves as the mark for leaving a field out, so this table cannot express a field that
    // is present with the value null.
    if (bad.value.is_null()) {
        doc["allLevels"][1].erase(bad.field);
    } else {
        doc["allLevels"][1][bad.field] = bad.value;
    }

    engine::LogCapture log;
    EXPECT_EQ(LevelPack::Parse(doc.dump(), "levels/bad.json"), nullptr);
    ASSERT_EQ(log.Errors(), 1) << log.Dump();
    const std::string error = Errors(log);
    EXPECT_NE(error.find("levels/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(bad.record), std::string::npos) << error;
    EXPECT_NE(error.find(bad.field), std::string::npos) << error;
    // Bounds the message even when the offending value is huge: the case with a 500-character
    // string inside an object would break this limit if the value were quoted in full.
    EXPECT_LT(error.size(), 200u) << error;
}

// With levelIndex missing or not a string there is no label to quote, and the error has to fall
// back on the index.
constexpr const char* kUnlabelled = "allLevels[1] (no levelIndex)";

// Besides plain type mix-ups, the cases probe the edges of conversion. An int field rejects a
// fraction (3.5) and values just outside the 32-bit range, 2147483648 and -2147483649; a float
// field rejects 1e300, which exceeds the float maximum of about 3.4e38. Booleans and numbers do
// not stand in for one another in either direction.
INSTANTIATE_TEST_SUITE_P(
    Fields, LevelPackBadRecord,
    testing::Values(BadRecord{"playingDot", "5", kSecond}, BadRecord{"rotationalSpeed", "fast", kSecond},
                    BadRecord{"isDirectionChange", 1, kSecond}, BadRecord{"isRotationalSpeedChange", "true", kSecond},
                    BadRecord{"initialDirection", true, kSecond}, BadRecord{"levelIndex", 2, kUnlabelled},
                    BadRecord{"initialDot", 3.5, kSecond}, BadRecord{"initialDot", 3e10, kSecond},
                    BadRecord{"playingDot", 2147483648LL, kSecond},
                    BadRecord{"playingDot", -2147483649LL, kSecond},
                    BadRecord{"rotationalSpeed", 1e300, kSecond},
                    BadRecord{"timeAfterDirectionIsChange", nlohmann::json::array({2}), kSecond},
                    BadRecord{"rotationalSpeed", nlohmann::json{{"a", std::string(500, 'x')}}, kSecond},
                    BadRecord{"newRotationalSpeed", nullptr, kSecond}, BadRecord{"levelIndex", nullptr, kUnlabelled}));

TEST(LevelPackLoad, RecordThatIsNotAnObjectIsNamedByItsIndex) {
    engine::LogCapture log;
    const nlohmann::json doc{{"allLevels", {GoodRecord("Level 1"), 17}}};
    EXPECT_EQ(LevelPack::Parse(doc.dump(), "p.json"), nullptr);
    ASSERT_EQ(log.Errors(), 1);
    EXPECT_NE(Errors(log).find("allLevels[1]"), std::string::npos) << Errors(log);
}

TEST(LevelPackLoad, WholeNumbersWrittenAsDecimalsReadAsInts) {
    nlohmann::json doc{{"allLevels", {GoodRecord("Level 1")}}};
    // Written out as 7.0, a floating-point number in JSON. It is accepted because it has no
    // fractional part, unlike the 3.5 among the bad records.
    doc["allLevels"][0]["playingDot"] = 7.0;
    doc["allLevels"][0]["initialDirection"] = -1;
    const auto pack = LevelPack::Parse(doc.dump(), "p.json");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->allLevels[0].playingDot, 7);
    EXPECT_EQ(pack->allLevels[0].initialDirection, -1);
}

class LevelPackResource : public testing::Test {
protected:
    // The assets directory and the resources are engine-wide state that outlives a test.
    // FindsTheShippedPack sets no directory of its own, so a leftover test data directory would
    // send it to the wrong place.
    void TearDown() override {
        engine::SetAssetsDirectory({});
        engine::Resources::Clear();
    }
};

TEST_F(LevelPackResource, LoadsByLoadPathAndNamesTheFileOfABadRecord) {
    engine::SetAssetsDirectory(kData);
    engine::LogCapture log;
    EXPECT_EQ(LevelPack::LoadResource("WrongTypePack"), nullptr);
    ASSERT_EQ(log.Errors(), 1) << log.Dump();
    const std::string error = Errors(log);
    // The load path carries neither folder nor extension; the error must name the actual file,
    // with Resources in front and .json behind.
    EXPECT_NE(error.find((kData / "Resources" / "WrongTypePack.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find("allLevels[1] (levelIndex \"Level 2\"): initialDot"), std::string::npos) << error;

    // Starts the count afresh; otherwise the error of the first load would make the next total 2.
    log.Clear();
    EXPECT_EQ(LevelPack::LoadResource("NoSuchPack"), nullptr);
    EXPECT_EQ(log.Errors(), 1) << log.Dump();
}

TEST_F(LevelPackResource, FindsTheShippedPackUnderItsResourceName) {
    engine::LogCapture log;
    const auto pack = LevelPack::LoadResource("AllLevels");
    ASSERT_NE(pack, nullptr) << log.Dump();
    EXPECT_EQ(pack->allLevels.size(), 240u);
    EXPECT_EQ(log.Errors(), 0);
}

// The number in a level is not the enum's value: ClockWise is -1, yet a level holding -1 starts
// anticlockwise, because only 0 selects clockwise. Casting the field straight to Direction would
// therefore turn such levels the wrong way.
TEST(Direction, LevelsStartClockwiseOnlyOnZero) {
    EXPECT_EQ(static_cast<int>(Direction::ClockWise), -1);
    EXPECT_EQ(static_cast<int>(Direction::AntiClockWise), 1);
    EXPECT_EQ(DirectionFromLevel(0), Direction::ClockWise);
    for (int value : {1, -1, 2, 1000}) EXPECT_EQ(DirectionFromLevel(value), Direction::AntiClockWise) << value;
}

// --- validation ---

Level Good(int number) {
    Level level;
    level.levelIndex = "Level " + std::to_string(number);
    level.rotationalSpeed = 90;
    // Three starting arrows leave room for 15 throws, so 8 fit with space to spare and a test can
    // spoil another field without also breaking the fit rule.
    level.initialDot = 3;
    level.playingDot = 8;
    return level;
}

// Labels count from 1 and indices from 0, so allLevels[7] is "Level 8". The number of records must
// match designedLevelCount, or Validate would add a problem of its own to each test.
LevelPack GoodPack() {
    LevelPack pack;
    for (int n = 1; n <= LevelPack::designedLevelCount; ++n) pack.allLevels.push_back(Good(n));
    return pack;
}

TEST(LevelPackValidate, GoodPackHasNoProblemsAndIgnoresTimerFieldsOfSwitchedOffTimers) {
    LevelPack pack = GoodPack();
    // These values would be faults with the timers on; record 3 leaves both switched off, so they
    // must pass.
    pack.allLevels[3].timeAfterDirectionIsChange = -5;
    pack.allLevels[3].timeAfterRotationalSpeedIsChange = 0;
    pack.allLevels[3].newRotationalSpeed = 0;
    pack.allLevels[4].isDirectionChange = true;
    pack.allLevels[4].timeAfterDirectionIsChange = 1.5f;
    pack.allLevels[4].isRotationalSpeedChange = true;
    pack.allLevels[4].timeAfterRotationalSpeedIsChange = 2;
    pack.allLevels[4].newRotationalSpeed = 90;  // same as the base speed: a switch that changes nothing
    // A negative starting count is treated as an empty disc, which takes the full 20 throws, so
    // this record sits exactly on the limit.
    pack.allLevels[5].initialDot = -1;
    pack.allLevels[5].playingDot = PlayField::maxArrowsAroundDisc;
    EXPECT_EQ(pack.Validate(), std::vector<std::string>{});
}

TEST(LevelPackValidate, WrongNumberOfLevelsIsOneProblem) {
    LevelPack pack = GoodPack();
    pack.allLevels.pop_back();
    const auto problems = pack.Validate();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("239"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("240"), std::string::npos) << problems[0];
    // An empty pack has only its count to complain about, as there are no records to check.
    EXPECT_EQ(LevelPack{}.Validate().size(), 1u);
}

struct Fault {
    const char* what;  // the field the problem names
    void (*spoil)(Level&);
};

class LevelPackValidateFault : public testing::TestWithParam<Fault> {};

// Exactly one problem is expected, so a fault has to break a single rule and leave the rest of the
// record legal.
TEST_P(LevelPackValidateFault, IsOneProblemNamingTheRecordAndField) {
    LevelPack pack = GoodPack();
    GetParam().spoil(pack.allLevels[7]);
    const auto problems = pack.Validate();
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("allLevels[7]"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().what), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LevelPackValidateFault,
    testing::Values(
        Fault{"playingDot", [](Level& l) { l.playingDot = 0; }},
        Fault{"playingDot", [](Level& l) { l.playingDot = -4; }},
        Fault{"rotationalSpeed", [](Level& l) { l.rotationalSpeed = 0; }},
        Fault{"rotationalSpeed", [](Level& l) { l.rotationalSpeed = -90; }},
        Fault{"rotationalSpeed", [](Level& l) { l.rotationalSpeed = 400; }},
        Fault{"timeAfterDirectionIsChange",
              [](Level& l) {
                  l.isDirectionChange = true;
                  l.timeAfterDirectionIsChange = 0;
              }},
        Fault{"timeAfterRotationalSpeedIsChange",
              [](Level& l) {
                  l.isRotationalSpeedChange = true;
                  l.timeAfterRotationalSpeedIsChange = -1;
                  // A legal new speed, so that the negative time is the only thing wrong with the
                  // record.
                  l.newRotationalSpeed = 100;
              }},
        Fault{"newRotationalSpeed",
              [](Level& l) {
                  l.isRotationalSpeedChange = true;
                  l.timeAfterRotationalSpeedIsChange = 2;
                  l.newRotationalSpeed = 0;
              }},
        Fault{"levelIndex", [](Level& l) { l.levelIndex.clear(); }},
        Fault{"do not fit", [](Level& l) { l.initialDot = 0; l.playingDot = 21; }},
        Fault{"do not fit", [](Level& l) { l.initialDot = 10; l.playingDot = 11; }},
        Fault{"do not fit", [](Level& l) { l.initialDot = 8; l.playingDot = 9; }},
        Fault{"do not fit", [](Level& l) { l.initialDot = 12; l.playingDot = 1; }}));

// Validation goes on after the first fault. The three are the speed, the throw count and the
// direction timer; zero throws beside three starting arrows still fit, so no fourth problem
// appears.
TEST(LevelPackValidate, ReportsEveryProblemOfARecord) {
    LevelPack pack = GoodPack();
    Level& level = pack.allLevels[0];
    level.rotationalSpeed = 1000;
    level.playingDot = 0;
    level.isDirectionChange = true;
    level.timeAfterDirectionIsChange = 0;
    EXPECT_EQ(pack.Validate().size(), 3u) << testing::PrintToString(pack.Validate());
}

// --- how many arrows fit ---

TEST(PlayField, ThrowCapacityFollowsTheStartingLayout) {
    static_assert(PlayField::maxArrowsAroundDisc == 20);
    // The index is the number of starting arrows, which split the disc into as many gaps. From 1
    // on, an entry is the smaller of gaps times arrows per gap and 20 less the starting arrows.
    // Three gaps take 5 each, giving 15, below the 17 left; seven gaps of 2 would give 14, cut to
    // 13. At 11 and 12 the gaps are too narrow for even one throw.
    const int expected[] = {20, 19, 18, 15, 16, 15, 12, 13, 8, 9, 10, 0, 0};
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        EXPECT_EQ(PlayField::ThrowCapacity(i), expected[i]) << "initialDot " << i;
    }
    // Outside the table the result stays between 0 and 20: a negative count reads as an empty
    // disc, and 24 starting arrows give 0, not -4.
    EXPECT_EQ(PlayField::ThrowCapacity(-3), 20);
    EXPECT_EQ(PlayField::ThrowCapacity(24), 0);
    EXPECT_TRUE(PlayField::ArrowsFit(4, 16));
    EXPECT_FALSE(PlayField::ArrowsFit(4, 17));
}

// Lay the thrown arrows into the gaps as evenly as possible and measure the room left for aiming: the capacity
// is the largest count that leaves every placed arrow its aim margin.
float WorstAimRoom(int initialDot, int playingDot) {
    if (initialDot <= 0) {
        // The first arrow goes anywhere; the rest share one gap of 360 degrees beside it.
        if (playingDot <= 1) return 360;
        // On an empty disc the first throw plays the part of a starting arrow, leaving one fewer
        // to share the full circle.
        const int inGap = playingDot - 1;
        return (360.0f - PlayField::strikeAngle * static_cast<float>(inGap + 1)) / static_cast<float>(inGap);
    }
    const float gap = 360.0f / static_cast<float>(initialDot);
    // Division rounded up, since the most crowded gap decides. With 4 starting arrows, 16 throws
    // give 19 / 4 = 4 in a gap, while 17 give 20 / 4 = 5.
    const int fullest = (playingDot + initialDot - 1) / initialDot;
    // Zero throws leave nothing to aim and would make the divisor below zero.
    if (fullest == 0) return 360;
    // An arrow count of k in a gap creates k + 1 spacings between neighbours, and each takes up
    // one strikeAngle. What remains is shared among the k arrows as room for aiming.
    return (gap - PlayField::strikeAngle * static_cast<float>(fullest + 1)) / static_cast<float>(fullest);
}

TEST(PlayField, CapacityLeavesEveryArrowItsAimMarginAndOneMoreWouldNot) {
    for (int initialDot = 0; initialDot <= 12; ++initialDot) {
        const int capacity = PlayField::ThrowCapacity(initialDot);
        if (capacity > 0) {
            // The small allowance absorbs float rounding where the room comes out equal to the
            // margin.
            EXPECT_GE(WorstAimRoom(initialDot, capacity), PlayField::aimMargin - 1e-3f) << initialDot;
        }
        // Once the total reaches 20, the cap sets the limit and not the room. With 7 starting
        // arrows and 13 throws the fullest gap holds 2, and a 14th throw would still leave 2, so
        // the check below applies only under the cap.
        if (initialDot + capacity < PlayField::maxArrowsAroundDisc) {
            EXPECT_LT(WorstAimRoom(initialDot, capacity + 1), PlayField::aimMargin) << initialDot;
        }
        EXPECT_LE(initialDot + capacity, std::max(PlayField::maxArrowsAroundDisc, initialDot)) << initialDot;
    }
}

}  // namespace
