/*
 * Keeps preferences in memory and, for SqlitePrefs, carries them over to a SQLite file. Getters
 * are answered from a MemoryPrefs copy filled once when the file opens; setters change that copy
 * and note the key, and a save writes the noted keys in one transaction. When the file cannot be
 * used, the same object carries on with a null connection, and getters and setters work as before.
 * A damaged file is renamed and a fresh one started in its place. Prefs::store() hands out the
 * installed store, or a memory one when none is installed.
 */
#include "engine/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

// ---- MemoryPrefs ----

namespace {

bool SameValue(const MemoryPrefs::Value& a, const MemoryPrefs::Value& b) {
    // Values of different kinds are never the same: a float 1 put over an int 1 is a change, and
    // the new kind is kept.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise, so that -0 replaces 0 and a NaN is not "changed" forever.
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

}  // namespace

bool MemoryPrefs::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Answering false for an unchanged value keeps SqlitePrefs from noting the key, so setting
        // the same value every frame causes no write.
        if (SameValue(it->second, value)) return false;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
    return true;
}

// A value of another kind is not converted: after a float 3 is put under the key, GetInt(key, 7)
// answers 7. GetFloat and GetString treat a mismatch the same way.
int MemoryPrefs::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float MemoryPrefs::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(fallback);
}

void MemoryPrefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void MemoryPrefs::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// ---- SqlitePrefs ----

namespace {

// Stored in the type column; the value column has no declared type, so each value keeps its own class.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };
// CreateSchema writes this to user_version and Connect compares it. A store with any other number
// is moved aside as damaged, so raising it needs an upgrade step in Connect first. It cannot be 0,
// which is what SQLite gives a new file.
constexpr int kSchemaVersion = 1;
// How long to wait for another process's transaction: long at start and at the last save, short on the
// frame's path, where a failed save is tried again on a later frame.
constexpr int kPatientBusyMillis = 2000;
constexpr int kFrameBusyMillis = 100;
// After a failed save, the frames' saves are skipped 1, 2, 4 ... up to this many times before the next try.
constexpr int kMostSavesSkipped = 64;

// What became of opening the file. Damaged leads to ReplaceDamaged, which moves the file aside;
// Unusable (locked or not permitted, for example) leaves it where it is, since its content may be
// fine.
enum class Outcome { Ok, Damaged, Unusable };

// Owns one prepared statement and finalizes it at the end of the scope, on early returns too. A
// failed prepare leaves stmt_ null, which sqlite3_finalize accepts; check ok() before stepping.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty() || text == "not an error") text = sqlite3_errstr(rc);
    return text;
}

bool IsDamage(int rc) {
    // With extended result codes on, the low byte still holds the primary code:
    // SQLITE_CORRUPT_VTAB is 267, and 267 & 0xFF is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The integrity check's report runs over many lines; the log gets one.
std::string FirstFinding(std::string_view report) {
    // Lines that start with *** are headings, not findings. A report of the lines "*** in database
    // main ***", "A" and "B" becomes "A (and more)"; one with nothing but headings falls back to
    // its first line.
    std::string first;
    bool more = false;
    std::size_t start = 0;
    while (start <= report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string_view::npos) end = report.size();
        const std::string_view line = report.substr(start, end - start);
        if (!line.empty() && !line.starts_with("***")) {
            if (first.empty()) first = std::string(line);
            else more = true;
        }
        // Steps past the newline. After the last line start is size + 1, which ends the loop.
        start = end + 1;
    }
    if (first.empty()) first = std::string(report.substr(0, report.find('\n')));
    return more ? first + " (and more)" : first;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// The state behind SqlitePrefs. What memory holds is what counts while the program runs; changed
// and cleared say what has yet to reach the file. A null db means memory only, and once it is null
// after Open it stays so, because Save then returns before anything could connect again.
struct SqlitePrefs::Impl {
    std::filesystem::path file;
    sqlite3* db = nullptr;
    MemoryPrefs memory;
    std::set<std::string, std::less<>> changed;  // keys to write or delete at the next Save
    bool cleared = false;                         // DeleteAll since the last Save
    bool reportedSaveFailure = false;
    bool lostChanges = false;  // something changed that has not reached the file
    // savesToSkip counts down with each skipped Save; backoff is the length of the last wait,
    // doubled at each failure and zeroed by a success.
    int savesToSkip = 0;
    int backoff = 0;
    std::string lastProblem;

    ~Impl() { Close(); }

    void Close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Only the key is noted, not whether it was set or deleted. WriteChanges decides that by
    // looking into memory, so a set followed by a delete ends as one delete.
    void Changed(std::string_view key) { changed.emplace(key); }

    bool dirty() const { return cleared || !changed.empty(); }

    void MarkSaved() {
        changed.clear();
        cleared = false;
        memory.MarkClean();
    }

    void Open() {
        std::string problem;
        Outcome outcome = Connect(problem);
        if (outcome == Outcome::Ok) outcome = Load(problem);
        if (outcome == Outcome::Damaged) {
            ReplaceDamaged(problem);
        } else if (outcome == Outcome::Unusable) {
            Close();
            Log::Error("prefs: cannot open " + file.string() + " (" + problem +
                       "); preferences are kept in memory for this run and progress will not be saved");
        }
        if (!db) return;
        if (sqlite3_db_readonly(db, "main") == 1)
            Log::Error("prefs: " + file.string() + " is read-only; progress will not be saved while it stays so");
        sqlite3_busy_timeout(db, kFrameBusyMillis);
    }

    // Opens the file, checks that it is a store of this shape and creates the table in a new one.
    Outcome Connect(std::string& problem) {
        Close();
        // SQLite normally hands back a connection even when opening fails, so that it can be asked
        // for the message; the callers' next Close releases it.
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            problem = Describe(db, rc);
            return IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kPatientBusyMillis);

        // Reading the header is what tells a foreign or broken file apart.
        {
            Statement check(db, "PRAGMA quick_check");
            if (!check.ok()) return Failure(check.rc(), problem);
            // A healthy file answers with the single row "ok". A file that is no database at all
            // fails in the prepare or in this step, and Failure sorts it by its code.
            rc = sqlite3_step(check.get());
            if (rc != SQLITE_ROW) return Failure(rc, problem);
            const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            if (!verdict || std::strcmp(verdict, "ok") != 0) {
                problem = "integrity check failed: " + FirstFinding(verdict ? verdict : "no answer");
                return Outcome::Damaged;
            }
        }

        int version = 0;
        int tables = 0;
        {
            Statement stmt(db, "PRAGMA user_version");
            if (!stmt.ok()) return Failure(stmt.rc(), problem);
            if ((rc = sqlite3_step(stmt.get())) != SQLITE_ROW) return Failure(rc, problem);
            version = sqlite3_column_int(stmt.get(), 0);
        }
        {
            // Counts every schema object, indexes included: a store made by CreateSchema has 2,
            // the table and the index behind its text primary key. Only a count of 0 together with
            // user_version 0 means a new, empty file that may be given our table.
            Statement stmt(db, "SELECT count(*) FROM sqlite_schema");
            if (!stmt.ok()) return Failure(stmt.rc(), problem);
            if ((rc = sqlite3_step(stmt.get())) != SQLITE_ROW) return Failure(rc, problem);
            tables = sqlite3_column_int(stmt.get(), 0);
        }

        if (version == 0 && tables == 0) return CreateSchema(problem);
        // Version 0 with tables present is some other program's database. Calling it damaged has
        // it moved aside whole, where writing into it would mix two programs' data.
        if (version != kSchemaVersion) {
            problem = version == 0 ? "not a preference store"
                                   : "not a preference store (schema version " + std::to_string(version) + ")";
            return Outcome::Damaged;
        }
        Statement columns(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
        if (!columns.ok()) return Failure(columns.rc(), problem);
        // Columns added by somebody else are theirs; ours must be there.
        std::set<std::string, std::less<>> names;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            if (const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0))) names.emplace(name);
        }
        if (rc != SQLITE_DONE) return Failure(rc, problem);
        if (!names.contains("key") || !names.contains("type") || !names.contains("value")) {
            problem = "unexpected table layout";
            return Outcome::Damaged;
        }
        return Outcome::Ok;
    }

    Outcome Failure(int rc, std::string& problem) {
        problem = Describe(db, rc);
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
    }

    Outcome CreateSchema(std::string& problem) {
        // The table and the version are committed together. After a crash the file has both or
        // neither, and with neither the next Connect sees a new file again.
        const std::string sql = "BEGIN;"
                                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                "PRAGMA user_version = " +
                                std::to_string(kSchemaVersion) + ";COMMIT;";
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        if (rc == SQLITE_OK) return Outcome::Ok;
        problem = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        // sqlite3_exec stops at the first error, which can leave the BEGIN open; autocommit is off
        // as long as it is.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
    }

    // Reads every entry. An entry this program could not have written (another kind, an int beyond 32 bits, a
    // NULL or a blob) is left out with one warning naming its key, and stays in the file untouched: one odd row
    // must not cost the player the rest of the store.
    Outcome Load(std::string& problem) {
        Statement stmt(db, "SELECT key, type, value FROM prefs");
        if (!stmt.ok()) return Failure(stmt.rc(), problem);
        // Filled apart from memory, so an error halfway leaves memory as it was and not half
        // loaded.
        MemoryPrefs loaded;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = stmt.get();
            std::string key;
            if (sqlite3_column_type(row, 0) == SQLITE_TEXT) {
                const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
                key.assign(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            } else {
                Log::Warning("prefs: " + file.string() + " has an entry without a text key; left it out");
                continue;
            }
            if (const char* why = Read(row, key, loaded))
                Log::Warning("prefs: left out the entry '" + key + "' of " + file.string() + " (" + why + ")");
        }
        if (rc != SQLITE_DONE) return Failure(rc, problem);
        memory = std::move(loaded);
        memory.MarkClean();
        return Outcome::Ok;
    }

    // Puts one row's value into `loaded`; answers why not when it cannot be read.
    static const char* Read(sqlite3_stmt* row, const std::string& key, MemoryPrefs& loaded) {
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return "no kind";
        // Asked before any value is fetched: sqlite3_column_text and its like may convert the
        // column, after which its reported type is undefined.
        const int valueType = sqlite3_column_type(row, 2);
        const sqlite3_int64 kind = sqlite3_column_int64(row, 1);
        if (kind == kInt) {
            if (valueType != SQLITE_INTEGER) return "an int entry without a whole number";
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            // Compared in 64 bits before the cast: 2147483648 is refused here, where the cast
            // would turn it into a different number.
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                return "an int beyond 32 bits";
            loaded.Put(key, static_cast<int>(value));
        } else if (kind == kFloat) {
            if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)
                loaded.Put(key, static_cast<float>(sqlite3_column_double(row, 2)));
            else if (valueType == SQLITE_NULL)
                loaded.Put(key, std::numeric_limits<float>::quiet_NaN());  // SQLite keeps a NaN as NULL
            else
                return "a float entry without a number";
        } else if (kind == kString) {
            if (valueType != SQLITE_TEXT) return "a string entry without text";
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            loaded.Put(key, std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
        } else {
            return "unknown kind";
        }
        return nullptr;
    }

    // Moves the file (and its journal) aside under a name of its own, then starts a fresh store in its place.
    // True when a fresh store is open.
    bool ReplaceDamaged(const std::string& reason) {
        // The connection has to let go of the file before it is renamed. From here db stays null
        // unless the fresh store opens, which is how Open and Save learn that only memory is left.
        Close();
        std::filesystem::path backup;
        std::error_code error;
        const std::string base = file.string() + ".damaged-" + Timestamp();
        // The names tried are base, base-2, base-3 and so on, so a second replacement within the
        // same second does not overwrite the first backup. A journal under the name counts as
        // taken too.
        for (int n = 1;; ++n) {
            backup = n == 1 ? base : base + "-" + std::to_string(n);
            if (!std::filesystem::exists(backup, error) && !std::filesystem::exists(backup.string() + "-journal", error))
                break;
        }
        std::filesystem::rename(file, backup, error);
        if (error) {
            Log::Error("prefs: " + file.string() + " is damaged (" + reason + ") and could not be moved aside (" +
                       error.message() + "); preferences are kept in memory for this run");
            return false;
        }
        // A leftover journal would otherwise be played back into the fresh store.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const std::filesystem::path side = file.string() + suffix;
            std::error_code sideError;
            if (std::filesystem::exists(side, sideError))
                std::filesystem::rename(side, backup.string() + suffix, sideError);
        }
        std::string problem;
        if (Connect(problem) != Outcome::Ok) {
            Close();
            Log::Error("prefs: " + file.string() + " was damaged (" + reason + ") and moved to " + backup.string() +
                       "; a fresh store could not be made (" + problem + "), preferences are kept in memory");
            return false;
        }
        Log::Error("prefs: " + file.string() + " was damaged (" + reason + "); moved it to " + backup.string() +
                   " and started a fresh store");
        return true;
    }

    // One transaction with every change since the last Save. On failure nothing is written.
    int Write(std::string& problem) {
        // IMMEDIATE asks for the write lock at once, so waiting for another process happens here,
        // under the busy timeout, and not after some of the changes are made.
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = WriteChanges();
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // Fetched before the rollback, which would replace the connection's message. The
            // autocommit test leaves the rollback out when BEGIN itself failed or SQLite has
            // already rolled back.
            problem = Describe(db, rc);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return rc;
    }

    int WriteChanges() {
        int rc;
        // The wipe has to come before the keys: changed then holds what was touched after
        // DeleteAll, or the whole store after a replacement, and a later wipe would delete it
        // again.
        if (cleared && (rc = sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr)) != SQLITE_OK) return rc;
        Statement put(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
        if (!put.ok()) return put.rc();
        Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
        if (!remove.ok()) return remove.rc();
        for (const std::string& key : changed) {
            const auto it = memory.values().find(key);
            sqlite3_stmt* stmt = it != memory.values().end() ? put.get() : remove.get();
            // Both statements are used for key after key. SQLite refuses to bind to a statement
            // that has been stepped and not reset, so the reset comes first; clearing then drops
            // the previous key's values.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (it != memory.values().end()) {
                const MemoryPrefs::Value& value = it->second;
                if (const int* i = std::get_if<int>(&value)) {
                    sqlite3_bind_int(stmt, 2, kInt);
                    sqlite3_bind_int(stmt, 3, *i);
                } else if (const float* f = std::get_if<float>(&value)) {
                    sqlite3_bind_int(stmt, 2, kFloat);
                    sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
                } else {
                    const std::string& s = std::get<std::string>(value);
                    sqlite3_bind_int(stmt, 2, kString);
                    sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
                }
            }
            if ((rc = sqlite3_step(stmt)) != SQLITE_DONE) return rc;
        }
        return SQLITE_OK;
    }

    // `last`: the run is ending, so wait as long as it takes another process to finish and skip no try.
    void Save(bool last = false) {
        if (!dirty()) return;
        if (!db) {
            // Memory only: there is nowhere to write, and saying so every frame helps nobody.
            MarkSaved();
            lostChanges = true;
            return;
        }
        // A skipped save leaves changed and cleared alone, so the next try writes everything
        // gathered meanwhile. Saves with nothing to write returned above and do not count towards
        // the wait.
        if (!last && savesToSkip > 0) {
            --savesToSkip;
            return;
        }
        if (last) sqlite3_busy_timeout(db, kPatientBusyMillis);
        std::string problem;
        int rc = Write(problem);
        // Only damage gets a second write at once, and only when a fresh store has been opened. A
        // locked or full file goes down to the retry path below.
        if (rc != SQLITE_OK && IsDamage(rc) && ReplaceDamaged(problem)) {
            // The fresh file holds nothing yet: write everything we have.
            cleared = true;
            for (const auto& [key, value] : memory.values()) changed.insert(key);
            rc = Write(problem);
        }
        if (db) sqlite3_busy_timeout(db, kFrameBusyMillis);
        if (rc == SQLITE_OK) {
            MarkSaved();
            if (reportedSaveFailure) Log::Info("prefs: saved to " + file.string() + " again");
            reportedSaveFailure = false;
            lostChanges = false;
            savesToSkip = backoff = 0;
            return;
        }
        if (!db) {
            MarkSaved();  // ReplaceDamaged fell back to memory and said so
            lostChanges = true;
            return;
        }
        // Kept dirty, so a later Save tries again; one line until it works.
        lostChanges = true;
        // Runs 1, 2, 4, 8, 16, 32, 64 and stays there, as 128 is cut back to 64. After the third
        // failure in a row, four saves are skipped before the next try.
        backoff = std::min(std::max(1, backoff * 2), kMostSavesSkipped);
        savesToSkip = backoff;
        if (!reportedSaveFailure)
            Log::Error("prefs: cannot save to " + file.string() + " (" + problem + "); will try again");
        reportedSaveFailure = true;
        lastProblem = problem;
    }

    bool Flush() {
        Save(true);
        // lostChanges is set here when the last save failed, or when there is no connection and
        // something changed since the previous Flush. An earlier failure that a later save made
        // good has already cleared it.
        if (!lostChanges) return true;
        Log::Error("prefs: progress could not be saved to " + file.string() +
                   (lastProblem.empty() ? std::string(" (the store is kept in memory only)") : " (" + lastProblem + ")") +
                   "; what changed in this run is lost");
        MarkSaved();  // said once; closing does not wait for the file again
        lostChanges = false;
        return false;
    }
};

SqlitePrefs::SqlitePrefs(const std::filesystem::path& directory) : impl_(std::make_unique<Impl>()) {
    impl_->file = directory / kFileName;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    impl_->Open();
}

// The last save needs the connection, which ~Impl closes right after.
SqlitePrefs::~SqlitePrefs() { impl_->Save(true); }

void SqlitePrefs::SetInt(std::string_view key, int value) {
    if (impl_->memory.Put(key, value)) impl_->Changed(key);
}
int SqlitePrefs::GetInt(std::string_view key, int fallback) const { return impl_->memory.GetInt(key, fallback); }
void SqlitePrefs::SetFloat(std::string_view key, float value) {
    if (impl_->memory.Put(key, value)) impl_->Changed(key);
}
float SqlitePrefs::GetFloat(std::string_view key, float fallback) const {
    return impl_->memory.GetFloat(key, fallback);
}
void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
    if (impl_->memory.Put(key, std::string(value))) impl_->Changed(key);
}
std::string SqlitePrefs::GetString(std::string_view key, std::string_view fallback) const {
    return impl_->memory.GetString(key, fallback);
}
bool SqlitePrefs::HasKey(std::string_view key) const { return impl_->memory.HasKey(key); }
void SqlitePrefs::DeleteKey(std::string_view key) {
    // Without this, deleting an absent key would count as a change and cost a write.
    if (!impl_->memory.HasKey(key)) return;
    impl_->memory.DeleteKey(key);
    impl_->Changed(key);
}
void SqlitePrefs::DeleteAll() {
    // Memory can be empty while deletes are still waiting in changed; the wipe then takes their
    // place.
    if (impl_->memory.values().empty() && impl_->changed.empty()) return;
    impl_->memory.DeleteAll();
    impl_->changed.clear();
    impl_->cleared = true;
}
void SqlitePrefs::Save() {
    // A save skipped while failed tries are spaced out is no moment worth tracing.
    const bool tries = impl_->dirty() && !(impl_->db && impl_->savesToSkip > 0);
    // Counted before the save, which empties changed when it succeeds. After DeleteAll alone the
    // count is 0 although the table is wiped.
    const std::size_t keys = impl_->changed.size();
    impl_->Save();
    // Without a connection the changes are dropped and dirty() turns false as well, so "written"
    // also asks for db.
    if (tries)
        Trace::Event("prefs_saved")
            .Int("keys", static_cast<long long>(keys))
            .Bool("written", !impl_->dirty() && impl_->db != nullptr);
}
bool SqlitePrefs::Flush() { return impl_->Flush(); }
bool SqlitePrefs::dirty() const { return impl_->dirty(); }
const std::filesystem::path& SqlitePrefs::file() const { return impl_->file; }
const std::map<std::string, MemoryPrefs::Value, std::less<>>& SqlitePrefs::values() const {
    return impl_->memory.values();
}
bool SqlitePrefs::persistent() const { return impl_->db != nullptr; }

// ---- Prefs ----

namespace {

// Holds a pointer, not ownership: whoever installs a store must keep it alive until another one,
// or null, is installed.
PrefsStore*& Installed() {
    static PrefsStore* store = nullptr;
    return store;
}

}  // namespace

void Prefs::SetStore(PrefsStore* store) { Installed() = store; }

PrefsStore& Prefs::store() {
    if (PrefsStore* store = Installed()) return *store;
    // Built at the first call that finds no store installed, and kept to the end of the program.
    // Values put here are not carried over to a store installed later.
    static MemoryPrefs fallback;
    return fallback;
}

}  // namespace engine
