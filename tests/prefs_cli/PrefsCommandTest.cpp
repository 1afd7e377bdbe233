#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/PrefsCommand.h"
#include "engine/DataDirectoryLock.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "progress/EncryptionHandler.h"

namespace {

// `gyrelance prefs ...` on a data directory of the test's own, as a tester would use it between runs.
class PrefsCommand : public ::testing::Test {
protected:
    // The status starts at -1, which none of the tests expects, so a run that set no status cannot
    // pass.
    struct Run {
        int status = -1;
        std::string out, err;
    };

    void SetUp() override {
        // The process id and the test name together keep parallel runs apart.
        dir = std::filesystem::temp_directory_path() /
              ("prefs_cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers under the same name would be read as stored values, and would break the test
        // that expects no store at all.
        std::filesystem::remove_all(dir);
        engine::SetDataDirectory(dir);
    }
    void TearDown() override {
        engine::SetDataDirectory({});
        std::filesystem::remove_all(dir);
    }

    static Run Prefs(std::vector<std::string> args) {
        std::ostringstream out, err;
        Run run;
        run.status = RunPrefsCommand(args, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    // What the game's next start would read.
    template <class F>
    void WithStore(F&& use) {
        // The store lives only for this call, so it is closed again before the next command opens
        // the same file.
        engine::SqlitePrefs store(dir);
        use(store);
    }

    std::filesystem::path dir;
};

TEST_F(PrefsCommand, SetValuesOfEachKindAreWhatTheGameReadsAndListShowsThemWithTheProgressDecoded) {
    // A leading minus must be taken as part of the value, not as an option.
    ASSERT_EQ(Prefs({"set", "currentSessionCount", "int", "-42"}).status, 0);
    ASSERT_EQ(Prefs({"set", "volume", "float", "0.25"}).status, 0);
    ASSERT_EQ(Prefs({"set", "name", "string", "two words\tand a tab"}).status, 0);
    // Kept in a variable because list and get must print exactly this text, with the decoded
    // number added after it.
    const std::string progress = EncryptionHandler::Encrypt("9");
    ASSERT_EQ(Prefs({"set", "LEVELS-CROSSED-NEW", "string", progress}).status, 0);
    WithStore([&](engine::SqlitePrefs& store) {
        EXPECT_EQ(store.GetInt("currentSessionCount"), -42);
        EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.25f);
        EXPECT_EQ(store.GetString("name"), "two words\tand a tab");
    });

    const Run list = Prefs({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Rows come in byte order of the keys, so the upper-case key precedes the lower-case ones. The
    // fields are separated by tabs, and a tab inside a value is printed as it is.
    EXPECT_EQ(list.out, "LEVELS-CROSSED-NEW\tstring\t" + progress + "\t(progress 9)\n"
                        "currentSessionCount\tint\t-42\n"
                        "name\tstring\ttwo words\tand a tab\n"
                        "volume\tfloat\t0.25\n");
    // get prints the bare value, without the key or kind that list shows.
    EXPECT_EQ(Prefs({"get", "currentSessionCount"}).out, "-42\n");
    EXPECT_EQ(Prefs({"get", "LEVELS-CROSSED-NEW"}).out, progress + "\t(progress 9)\n");

    // Another kind replaces the value; delete removes the key for good.
    ASSERT_EQ(Prefs({"set", "currentSessionCount", "string", "x"}).status, 0);
    EXPECT_EQ(Prefs({"get", "currentSessionCount"}).out, "x\n");
    ASSERT_EQ(Prefs({"delete", "currentSessionCount"}).status, 0);
    WithStore([](engine::SqlitePrefs& store) { EXPECT_FALSE(store.HasKey("currentSessionCount")); });
}

TEST_F(PrefsCommand, AFloatIsShownWithTheDigitsThatReadBackTheSameValue) {
    ASSERT_EQ(Prefs({"set", "f", "float", "0.1"}).status, 0);
    const std::string shown = Prefs({"get", "f"}).out;
    // 0.1 has no exact binary form, so the parsed value is compared and not the text. stof stops
    // at the trailing newline.
    EXPECT_EQ(std::stof(shown), 0.1f) << shown;
}

TEST_F(PrefsCommand, BadArgumentsAreNamedOnOneLineWithStatusTwoAndChangeNothing) {
    ASSERT_EQ(Prefs({"set", "kept", "int", "7"}).status, 0);
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{}, "needs a command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"list", "extra"}, "needs no arguments"},
        {{"get"}, "needs one key"},
        {{"set", "kept", "int"}, "needs a key, a kind"},
        {{"set", "kept", "double", "1"}, "the kind must be int, float or string, not 'double'"},
        {{"set", "kept", "int", "0x10"}, "not '0x10'"},
        {{"set", "kept", "int", "2147483648"}, "not '2147483648'"},
        {{"set", "kept", "int", "1.5"}, "not '1.5'"},
        {{"set", "kept", "int", ""}, "not ''"},
        {{"set", "kept", "float", "inf"}, "finite decimal number, not 'inf'"},
        {{"set", "kept", "float", "nan"}, "not 'nan'"},
        {{"set", "kept", "float", "1e40"}, "not '1e40'"},
        {{"set", "kept", "float", "0x1p3"}, "not '0x1p3'"},
        {{"set", "", "string", "x"}, "the key must not be empty"},
        {{"delete", ""}, "the key must not be empty"},
    };
    for (const auto& c : cases) {
        const Run run = Prefs(c.args);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("gyrelance prefs", 0), 0u) << run.err;
    }
    EXPECT_EQ(Prefs({"get", "kept"}).out, "7\n");
}

TEST_F(PrefsCommand, AMissingKeyOrStoreIsSaidWithStatusOneAndNoStoreIsMadeByReading) {
    const Run none = Prefs({"list"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no preference store at"), std::string::npos) << none.err;
    // Opening a store for reading must not create the file, or the next list would report an empty
    // store instead of a missing one.
    EXPECT_FALSE(std::filesystem::exists(dir / engine::SqlitePrefs::kFileName));
    EXPECT_EQ(Prefs({"delete", "x"}).status, 1);

    // From here a store exists, so status 1 can only be about the key.
    ASSERT_EQ(Prefs({"set", "a", "int", "1"}).status, 0);
    const Run missing = Prefs({"get", "b"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no key 'b'"), std::string::npos) << missing.err;
    EXPECT_EQ(Prefs({"delete", "b"}).status, 1);
}

TEST_F(PrefsCommand, RefusesEveryCommandWhileAGameHoldsTheDirectory) {
    ASSERT_EQ(Prefs({"set", "kept", "int", "7"}).status, 0);
    {
        // The lock is held until this inner scope ends, which plays the part of the game exiting.
        engine::DataDirectoryLock game;
        std::string problem;
        ASSERT_TRUE(game.Acquire(dir, problem)) << problem;
        // The reading commands are refused as well as the writing ones, and they print nothing to
        // the normal output.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"list"}, {"get", "kept"}, {"set", "kept", "int", "8"}, {"delete", "kept"}}) {
            const Run run = Prefs(args);
            EXPECT_EQ(run.status, 1) << args[0];
            EXPECT_NE(run.err.find("another game is running on the data directory"), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty()) << run.out;
        }
    }
    // Once the game is gone the store is as the game left it.
    EXPECT_EQ(Prefs({"get", "kept"}).out, "7\n");
}

}  // namespace
