/*
 * Checks preference stores in memory and on disk, first against rules both kinds share, then
 * against what can happen to a file. Most of the disk tests open several stores in turn on one
 * temporary directory, so a value seen by a later store must have passed through prefs.sqlite3.
 * Damage and odd rows are put into that file with plain bytes or raw SQL while no store has it
 * open, except where damage during a run is the point. Outcomes are judged by values, backups and
 * the number of captured log lines, so a LogCapture has to exist before the call that may log. The
 * last test swaps the store behind the static Prefs functions.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryPrefs;
using engine::PrefsStore;
using engine::SqlitePrefs;

namespace {

// Finds the copies moved aside, by file name prefix and in dir itself only. The order of a
// directory listing is unspecified, so callers check the count before they use an element.
std::vector<std::filesystem::path> Backups(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-")) found.push_back(entry.path());
    return found;
}

// The same rules hold for every store.
struct StoreKind {
    // Becomes the last part of the test's name, so it has to be unique in its list and made of
    // letters and digits.
    const char* name;
    // A factory rather than a store, so that every test starts with a new, empty one.
    std::function<std::unique_ptr<PrefsStore>(const std::filesystem::path&)> make;
};

class PrefsContract : public ::testing::TestWithParam<StoreKind> {
protected:
    // Declared before store because the store is made from its path; destruction runs the other
    // way, so the store is closed before its directory is removed.
    TempDir dir;
    std::unique_ptr<PrefsStore> store = GetParam().make(dir.path());
};

TEST_P(PrefsContract, KindsAreKeptApart) {
    store->SetInt("i", 7);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");

    EXPECT_EQ(store->GetInt("i"), 7);
    // Reading with the getter of another kind gives the caller's default and converts nothing: the
    // stored 7 comes back as -1, not as 7.0.
    EXPECT_EQ(store->GetFloat("i", -1), -1) << "an int is not a float";
    EXPECT_EQ(store->GetString("i", "none"), "none");
    EXPECT_EQ(store->GetFloat("f"), 2.5f);
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("s"), "text");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetInt("missing", 42), 42);
    EXPECT_EQ(store->GetString("missing"), "");

    // A key holds one value: setting another kind replaces it.
    store->SetString("i", "now text");
    // The int has to be gone, not just hidden behind the text, or the old 7 would come back here.
    EXPECT_EQ(store->GetInt("i", -1), -1);
    EXPECT_EQ(store->GetString("i"), "now text");
    EXPECT_TRUE(store->HasKey("i"));
}

TEST_P(PrefsContract, DeleteAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetFloat("b", 2);
    store->SetString("c", "3");
    store->DeleteKey("b");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetFloat("b", -1), -1);
    EXPECT_TRUE(store->HasKey("a"));

    store->DeleteAll();
    // The key "b" was deleted before, so this also shows that DeleteAll copes with a key already
    // gone.
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store->HasKey(key)) << key;
    store->SetInt("after", 5);
    EXPECT_EQ(store->GetInt("after"), 5);
}

// The flag follows real changes rather than calls: a delete that finds nothing leaves it alone,
// and Save lowers it.
TEST_P(PrefsContract, DirtyUntilSaved) {
    EXPECT_FALSE(store->dirty());
    store->SetInt("a", 1);
    EXPECT_TRUE(store->dirty());
    store->Save();
    EXPECT_FALSE(store->dirty());

    store->DeleteKey("never-set");
    EXPECT_FALSE(store->dirty()) << "deleting nothing changes nothing";
    store->DeleteKey("a");
    EXPECT_TRUE(store->dirty());
    store->Save();
    // "a" was the only key and its deletion is saved, so there is nothing left for DeleteAll to
    // change.
    store->DeleteAll();
    EXPECT_FALSE(store->dirty()) << "the store was already empty";
    store->SetString("s", "x");
    store->Save();
    store->DeleteAll();
    EXPECT_TRUE(store->dirty());
}

// Runs each PrefsContract test once per store, with Memory or Sqlite at the end of its name. The
// memory factory ignores the directory it is given.
INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsContract,
    ::testing::Values(
        StoreKind{"Memory", [](const std::filesystem::path&) { return std::make_unique<MemoryPrefs>(); }},
        StoreKind{"Sqlite", [](const std::filesystem::path& dir) { return std::make_unique<SqlitePrefs>(dir); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every call of Open makes another store on the same file, and several may be open at once. Tests
// that need a value to come from disk close the writer first or compare with a second store.
class SqlitePrefsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file() const { return dir.path() / "prefs.sqlite3"; }
    std::unique_ptr<SqlitePrefs> Open() { return std::make_unique<SqlitePrefs>(dir.path()); }
};

TEST_F(SqlitePrefsTest, ValuesSurviveClosingAndReopening) {
    // The length is given because a string built from the bare literal would stop at the zero byte
    // and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        // The block ends the first store's life before the second is opened, so the checks below
        // read what the file holds.
        auto store = Open();
        EXPECT_TRUE(store->persistent());
        store->SetInt("min", INT_MIN);
        store->SetInt("max", INT_MAX);
        store->SetFloat("pi", 3.14159274f);
        // Negative zero compares equal to zero, so the check below looks at the sign bit; its
        // default of 1 is positive and would show a lost key.
        store->SetFloat("negzero", -0.0f);
        store->SetFloat("inf", std::numeric_limits<float>::infinity());
        // SQLite turns a NaN bound as a real number into NULL, so this value needs care on its way
        // to disk. It is checked with isnan because NaN is unequal even to itself.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetString("empty", "");
        store->SetString("unicode", "h\xC3\xA9llo \xE2\x9C\x93");
        store->SetString("nul", withNul);
        store->Save();
    }
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetFloat("pi"), 3.14159274f);
    EXPECT_TRUE(std::signbit(store->GetFloat("negzero", 1)));
    EXPECT_EQ(store->GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_TRUE(store->HasKey("empty"));
    // The default differs from the stored value, which tells a saved empty string from a missing
    // key.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("unicode"), "h\xC3\xA9llo \xE2\x9C\x93");
    EXPECT_EQ(store->GetString("nul"), withNul);
    EXPECT_EQ(store->GetInt("pi", -1), -1) << "kinds stay apart on disk too";
}

// The writer stays open with pending changes while other stores read the file, so a change that
// leaked out early would be seen.
TEST_F(SqlitePrefsTest, NothingReachesTheFileBeforeSave) {
    auto writer = Open();
    writer->SetInt("level", 12);
    writer->SetString("deleted-later", "x");
    writer->Save();

    writer->SetInt("level", 13);
    writer->DeleteKey("deleted-later");
    // Each unnamed store lives until the end of its statement and changes nothing, so these looks
    // leave the file as it was.
    EXPECT_EQ(Open()->GetInt("level"), 12);
    EXPECT_TRUE(Open()->HasKey("deleted-later"));

    writer->Save();
    auto reader = Open();
    EXPECT_EQ(reader->GetInt("level"), 13);
    EXPECT_FALSE(reader->HasKey("deleted-later"));
}

TEST_F(SqlitePrefsTest, UnsavedChangesAreWrittenWhenClosed) {
    // The unnamed store is destroyed at the semicolon without a call to Save, so closing it has to
    // do the writing.
    Open()->SetString("name", "kept");
    EXPECT_EQ(Open()->GetString("name"), "kept");
}

TEST_F(SqlitePrefsTest, DeletesArePersisted) {
    {
        auto store = Open();
        for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
        store->Save();
        store->DeleteKey("b");
        store->Save();
    }
    {
        auto store = Open();
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        // The clearing has to reach the file before the new key does. Written the other way round,
        // "d" would be wiped with the old rows.
        store->DeleteAll();
        store->SetInt("d", 4);  // a key set after DeleteAll survives the same Save
        store->Save();
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("d"), 4);
}

// The keys hold quotes, whole SQL statements, the LIKE wildcards % and _, a backslash and nothing
// at all. Pasted into a statement they would break it or change its meaning.
TEST_F(SqlitePrefsTest, KeysAndValuesWithQuotesAndSqlAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "it's",  "\"quoted\"", "x'); DROP TABLE prefs; --", "' OR '1'='1", "%", "_", "a%b_c",
        "semi;colon", "",        "key with spaces",            "/google/firebase/debug_mode", "\\",
    };
    {
        auto store = Open();
        // The index makes each value unique, so two keys that ended up in one row would show: "%"
        // holds "%|4" and "_" holds "_|5".
        for (std::size_t i = 0; i < keys.size(); ++i) store->SetString(keys[i], keys[i] + "|" + std::to_string(i));
        store->SetInt("'; DELETE FROM prefs; --", 99);
        store->Save();
    }
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetString(keys[i]), keys[i] + "|" + std::to_string(i)) << "key [" << keys[i] << "]";
    EXPECT_EQ(store->GetInt("'; DELETE FROM prefs; --"), 99);
    EXPECT_FALSE(store->HasKey("a")) << "no pattern matching on keys";

    // Matched as a pattern, "%" would take every row with it.
    store->DeleteKey("%");
    store->Save();
    auto reopened = Open();
    EXPECT_FALSE(reopened->HasKey("%"));
    EXPECT_TRUE(reopened->HasKey("a%b_c")) << "deleting \"%\" deleted only that key";
}

// Files that are not a store of ours, and what makes each.
struct Damage {
    const char* name;
    // Creates the bad file at the given path. It runs before any store has been opened there, so
    // there is nothing to overwrite.
    std::function<void(const std::filesystem::path& file)> make;
};

// Runs one or more statements, separated by semicolons, on a connection of its own; sqlite3_open
// creates the file if there is none. The connection is closed again so that no lock meets the
// store opened next. A failed ASSERT leaves only this function, and the caller carries on.
void Exec(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Takes the parameter through WithParamInterface because SqlitePrefsTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class DamagedStore : public SqlitePrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, IsKeptAsideAndReplacedByAFreshStore) {
    GetParam().make(file());
    // Read before the store is opened, since afterwards the path holds the fresh file.
    const std::string original = TempDir::Read(file());

    LogCapture log;
    {
        auto store = Open();
        // An ASSERT, so that front() below is not called on an empty list.
        ASSERT_EQ(log.Errors(), 1) << log.Dump();
        const std::string line = log.lines().front().text;
        const auto backups = Backups(dir.path());
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_NE(line.find(file().string()), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        EXPECT_NE(line.find(backups[0].string()), std::string::npos) << "names where the backup went: " << line;
        EXPECT_EQ(TempDir::Read(backups[0]), original) << "the damaged file is kept byte for byte";

        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("level"));
        store->SetInt("level", 3);
        store->Save();
    }
    // Drops the line about the damage, so the next count covers the second opening alone.
    log.Clear();
    auto reopened = Open();
    EXPECT_EQ(log.Errors(), 0) << "the fresh store is sound: " << log.Dump();
    EXPECT_EQ(reopened->GetInt("level"), 3);
}

// The cases range from files that are no database at all, through sound databases with another
// layout or version, to a real store with broken pages.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    ::testing::Values(
        Damage{"Garbage", [](const auto& f) { TempDir::Write(f, "this is not a database, just words\n"); }},
        Damage{"BinaryNoise",
               [](const auto& f) {
                   std::string noise(8192, '\0');
                   // A repeatable pattern instead of random bytes: it starts 13, 151, 38 and stays
                   // below 251, so a failure can be reproduced exactly.
                   for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
                   TempDir::Write(f, noise);
               }},
        Damage{"OtherDatabase", [](const auto& f) { Exec(f, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        Damage{"OtherSchemaVersion",
               [](const auto& f) {
                   // The table has the name and the three columns used elsewhere here, so the
                   // version number kept in the database header is what sets this file apart.
                   Exec(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER, value); PRAGMA user_version=7;");
               }},
        Damage{"WrongColumns",
               [](const auto& f) { Exec(f, "CREATE TABLE prefs (key TEXT, value TEXT); PRAGMA user_version=1;"); }},
        Damage{"CorruptPages",
               [](const auto& f) {
                   {
                       // No Save is called: the end of the block closes the store, which writes
                       // the keys, and only then are the bytes read back.
                       SqlitePrefs store(f.parent_path());
                       for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
                   }
                   std::string bytes = TempDir::Read(f);
                   // The values alone come to 400 x 200 = 80,000 bytes, so a smaller file would
                   // mean the keys were not written and there were too few pages to spoil.
                   ASSERT_GT(bytes.size(), 16384u);
                   // Starting at 4096 leaves the SQLite header in the first 100 bytes intact. The
                   // file still looks like a database, and the damage shows only when its pages
                   // are read.
                   for (std::size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
                   TempDir::Write(f, bytes);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows this program could not have written, each beside the player's progress.
struct OddRow {
    const char* name;
    // Run on the file after the store has closed. The UPDATE cases spoil the existing row "odd",
    // while the INSERT cases add a bad row and leave "odd" sound.
    const char* sql;
    const char* key;  // named in the warning
};

class StoreWithAnOddRow : public SqlitePrefsTest, public ::testing::WithParamInterface<OddRow> {};

TEST_P(StoreWithAnOddRow, LosesOnlyThatRowWithAWarningNamingIt) {
    {
        // Closing at the end of the block writes all four rows, so the SQL below finds them in the
        // file.
        auto store = Open();
        store->SetString("LEVELS-CROSSED-NEW", "progress");
        store->SetInt("currentSessionCount", 9);
        store->SetFloat("volume", 0.5f);
        store->SetInt("odd", 1);
    }
    Exec(file(), GetParam().sql);

    LogCapture log;
    auto store = Open();
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
    EXPECT_TRUE(Backups(dir.path()).empty()) << "nothing is moved aside";
    // Exactly one warning: the sound rows must raise none, and the bad one must not be reported
    // twice.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("'" + std::string(GetParam().key) + "'")) << log.Dump();
    EXPECT_EQ(store->GetString("LEVELS-CROSSED-NEW"), "progress");
    EXPECT_EQ(store->GetInt("currentSessionCount"), 9);
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    EXPECT_FALSE(store->HasKey(GetParam().key));

    // The store goes on working: what the game writes is kept.
    store->SetInt("currentSessionCount", 10);
    // In the ExtraColumn case this writes to a table with one column more than the store made, so
    // writing must not depend on the exact number of columns.
    store->Save();
    EXPECT_EQ(Open()->GetInt("currentSessionCount"), 10);
}

// Each statement breaks one property of a row: an unknown type number, a value out of range, NULL,
// a blob, or text as the type. 4294967296 is 2^32, whose low 32 bits are all zero, so cutting it
// down would pass for a valid 0. ExtraColumn shows that an added column alone does not condemn the
// file.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoreWithAnOddRow,
    ::testing::Values(OddRow{"UnknownKind", "UPDATE prefs SET type = 9 WHERE key = 'odd';", "odd"},
                      OddRow{"IntBeyond32Bits", "UPDATE prefs SET value = 4294967296 WHERE key = 'odd';", "odd"},
                      OddRow{"NullValue", "INSERT INTO prefs VALUES ('nothing', 0, NULL);", "nothing"},
                      OddRow{"BlobValue", "INSERT INTO prefs VALUES ('bytes', 2, x'00ff');", "bytes"},
                      OddRow{"TextKind", "INSERT INTO prefs VALUES ('kindless', 'int', 3);", "kindless"},
                      OddRow{"ExtraColumn",
                             "ALTER TABLE prefs ADD COLUMN note TEXT; UPDATE prefs SET type = 7 WHERE key = 'odd';",
                             "odd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefsTest, AStoreBusyInAnotherProcessAtStartIsWaitedFor) {
    { Open()->SetInt("progress", 9); }
    // A second connection stands in for the other process, since SQLite's locks keep connections
    // apart even within one program.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // The exclusive transaction keeps the store from reading until COMMIT. The update writes the 9
    // that is already there, so the expected value is the same before and after.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE prefs SET value = 9;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The other process ends its transaction 0.3 s later.
    std::thread finisher([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    LogCapture log;
    auto store = Open();
    // The thread uses the connection, so it has to finish before the connection is closed.
    finisher.join();
    sqlite3_close(other);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("progress"), 9);
}

TEST_F(SqlitePrefsTest, SavesThatFailAreTriedAgainAndALossIsToldAtTheEnd) {
    auto store = Open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store->SetInt("progress", 40);
    // The file stays locked through all ten saves. The value must stay pending, and the log must
    // not gain a line per frame.
    for (int frame = 0; frame < 10; ++frame) store->Save();
    EXPECT_TRUE(store->dirty()) << "kept for a later try";
    EXPECT_EQ(log.Errors(), 1) << "one line while it fails: " << log.Dump();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // Saves until one succeeds, without assuming that it is the first after the lock is gone. The
    // limit of 200 makes a store that does not recover fail the test instead of hanging it.
    for (int frame = 0; frame < 200 && store->dirty(); ++frame) store->Save();
    EXPECT_FALSE(store->dirty()) << "a later try got through";
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(Open()->GetInt("progress"), 40);

    // Locked to the end: the last save says plainly that the run's progress is lost.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("progress", 41);
    store->Save();
    // Forgets what the failed Save may have logged, so that the line counted below comes from
    // Flush.
    log.Clear();
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(log.Errors(), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("progress could not be saved to " + file().string())) << log.Dump();
    // The lock is released before the store goes out of scope, so closing the store does not run
    // into it.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(SqlitePrefsTest, DamageFoundWhileRunningKeepsEveryValue) {
    auto store = Open();
    store->SetInt("old", 1);
    store->Save();
    // Overwrites the file in place under the open store, so the damage is there for the next Save
    // to find.
    TempDir::Write(file(), std::string(4096, 'x'));

    LogCapture log;
    store->SetInt("new", 2);
    store->Save();
    EXPECT_EQ(log.Errors(), 1) << log.Dump();
    EXPECT_EQ(Backups(dir.path()).size(), 1u);
    EXPECT_FALSE(store->dirty());

    auto reopened = Open();
    // "old" had not changed since its last save, so writing just the changed keys to the fresh
    // file would lose it.
    EXPECT_EQ(reopened->GetInt("old"), 1) << "values saved before the damage are written again";
    EXPECT_EQ(reopened->GetInt("new"), 2);
}

TEST_F(SqlitePrefsTest, StoreThatCannotBeOpenedWorksInMemory) {
    // A directory where the file should be: nothing can be opened, nothing may be removed.
    std::filesystem::create_directories(file() / "inside");
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(log.Errors(), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(file().string()));
    // persistent() is how a caller can tell that values will last no longer than the store, since
    // reads and writes go on as usual.
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(std::filesystem::is_directory(file() / "inside"));

    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    store->Save();
    store->Save();
    // Save lowers the flag even though nothing can reach the disk, so callers that wait for it do
    // not try forever.
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(log.Errors(), 1) << "saving says nothing more";
}

TEST(PrefsFacade, ForwardsToTheInstalledStoreOrAMemoryFallback) {
    // A null store selects the built-in memory fallback, whatever was installed before.
    engine::Prefs::SetStore(nullptr);
    engine::Prefs::SetInt("fallback", 1);
    EXPECT_EQ(engine::Prefs::GetInt("fallback"), 1);

    // Installed by address and still owned by this test, so it has to be taken out again before it
    // goes out of scope.
    MemoryPrefs installed;
    engine::Prefs::SetStore(&installed);
    EXPECT_FALSE(engine::Prefs::HasKey("fallback"));
    engine::Prefs::SetString("k", "v");
    EXPECT_EQ(installed.GetString("k"), "v");
    EXPECT_TRUE(engine::Prefs::dirty());
    engine::Prefs::Save();
    EXPECT_FALSE(installed.dirty());
    engine::Prefs::DeleteKey("k");
    EXPECT_FALSE(installed.HasKey("k"));

    engine::Prefs::SetStore(nullptr);
    // The fallback kept its own value while another store was installed; the two do not share
    // keys.
    EXPECT_EQ(engine::Prefs::GetInt("fallback"), 1);
    // The fallback outlives this test, so its key is removed for the tests that follow.
    engine::Prefs::DeleteAll();
}

}  // namespace
