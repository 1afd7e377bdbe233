#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The game's key-value store. Ints, floats and strings are kept apart: a key holds one value of one kind,
// and asking for another kind answers the default. Setting a key of another kind replaces it.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual float GetFloat(std::string_view key, float fallback = 0) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = "") const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Writes what changed to storage.
    virtual void Save() = 0;
    // Something changed since the last Save.
    virtual bool dirty() const = 0;
};

// Kept in memory only: for tests, and the fallback when nothing else is installed.
class MemoryPrefs : public PrefsStore {
public:
    using Value = std::variant<int, float, std::string>;

    void SetInt(std::string_view key, int value) override { Put(key, value); }
    int GetInt(std::string_view key, int fallback = 0) const override;
    void SetFloat(std::string_view key, float value) override { Put(key, value); }
    float GetFloat(std::string_view key, float fallback = 0) const override;
    void SetString(std::string_view key, std::string_view value) override { Put(key, std::string(value)); }
    std::string GetString(std::string_view key, std::string_view fallback = "") const override;
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override { dirty_ = false; }
    bool dirty() const override { return dirty_; }

    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    // False when the key already held exactly this value (nothing changed).
    bool Put(std::string_view key, Value value);
    void MarkClean() { dirty_ = false; }

private:
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

// Kept in <directory>/prefs.sqlite3. Reads come from memory; Save writes the changes in one transaction.
// A file that SQLite cannot open or read is moved aside as prefs.sqlite3.damaged-<time> and a fresh store
// takes its place (one error line says so); an entry it cannot read is left out with a warning naming its
// key. If no file can be used at all the values live in memory for this run. A store busy in another
// process is waited for; a save that fails is tried again on later saves. Unsaved changes are written when
// the store is closed.
class SqlitePrefs : public PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    explicit SqlitePrefs(const std::filesystem::path& directory);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    void SetInt(std::string_view key, int value) override;
    int GetInt(std::string_view key, int fallback = 0) const override;
    void SetFloat(std::string_view key, float value) override;
    float GetFloat(std::string_view key, float fallback = 0) const override;
    void SetString(std::string_view key, std::string_view value) override;
    std::string GetString(std::string_view key, std::string_view fallback = "") const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;
    bool dirty() const override;

    // The last save of a run: waits for a busy file and tries even while later tries are being spaced out.
    // False, after an error line, when something changed in this run that did not reach the file.
    bool Flush();

    const std::filesystem::path& file() const;
    // Every key and its value, in key order (for tools that show the store).
    const std::map<std::string, MemoryPrefs::Value, std::less<>>& values() const;
    // False when the store could not use its file and keeps values in memory only.
    bool persistent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Static access for game code: forwards to the installed store, or to a process-wide MemoryPrefs when none
// is installed.
class Prefs {
public:
    // Not owned; nullptr goes back to the process-wide memory store.
    static void SetStore(PrefsStore* store);
    static PrefsStore& store();

    static void SetInt(std::string_view key, int value) { store().SetInt(key, value); }
    static int GetInt(std::string_view key, int fallback = 0) { return store().GetInt(key, fallback); }
    static void SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
    static float GetFloat(std::string_view key, float fallback = 0) { return store().GetFloat(key, fallback); }
    static void SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
    static std::string GetString(std::string_view key, std::string_view fallback = "") {
        return store().GetString(key, fallback);
    }
    static bool HasKey(std::string_view key) { return store().HasKey(key); }
    static void DeleteKey(std::string_view key) { store().DeleteKey(key); }
    static void DeleteAll() { store().DeleteAll(); }
    static void Save() { store().Save(); }
    static bool dirty() { return store().dirty(); }
};

}  // namespace engine
