#pragma once

// The record every SDK stand-in keeps of the calls the game made to it: in memory, for tests, and as one JSON
// line per call in <data dir>/journals/<name>.jsonl, for people and checks. Each entry carries the call's name,
// the real seconds of the running engine and its frame, and the call's own fields.
//
// The file: each run appends after a line naming the run ({"call":"run","run":N,"version":...,"started":...},
// N counted per data directory in journals/runs). A line goes in whole or not at all (what a full disk cut is
// taken back). Once the next line would take the file past JournalFile::kMaxBytes it becomes <name>.jsonl.1 (the one
// before goes) and a new file starts, with the run's line again: the newest lines are kept, within twice that
// on disk. The files hold purchase tokens, so they are made for their owner only and never written through a
// link.
//
// Secrets (keys, identifiers the SDK is started with) never go in: record Secret(value) instead, which says
// only whether one was given and how long it is.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

// One journal's file, as every stand-in writes it (the rules above). Appending a line allocates nothing
// once the file is open, so that a stand-in called in steady play may write its own lines through it.
class JournalFile {
public:
    static constexpr std::size_t kMaxBytes = 4u << 20;

    explicit JournalFile(std::string name) : name_(std::move(name)) {}
    ~JournalFile() { Close(); }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // <data dir>/journals/<name>.jsonl of the data directory of that moment.
    std::filesystem::path path() const;
    // Opens the file now when it is not yet (what the first line would do).
    void Open();
    // One line, ending in a newline: whole, or nothing of it.
    void Append(std::string_view line);
    // The next line opens the file again, after trying afresh.
    void Close();

    // The next journal line written in a data directory starts a new run there (a new launch, as tests make
    // one in the same process); a process's first is one by itself.
    static void StartNewRun();

private:
    bool OpenNow();
    void Rotate();
    bool WriteWhole(std::string_view line);
    std::string RunLine() const;

    std::string name_;
    int fd_ = -1;
    std::size_t size_ = 0;  // of the open file
    bool failed_ = false;      // cannot be opened: said once, tried again after Close
    bool lineFailed_ = false;  // a line could not be written: said once
};

class Journal {
public:
    using Entry = nlohmann::json;
    // Older entries are dropped, half at a time, once this many are held in memory.
    static constexpr std::size_t kCapacity = 4096;

    explicit Journal(std::string name);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::string& name() const { return name_; }

    // Adds {"call": call, "time": ..., "frame": ..., ...fields} and writes it out.
    void Record(std::string_view call, Entry fields = Entry::object());

    const std::vector<Entry>& entries() const { return entries_; }
    // The entries of one call, in order.
    std::vector<Entry> Calls(std::string_view call) const;
    int Count(std::string_view call) const;
    void Clear() { entries_.clear(); }

    std::filesystem::path file() const;
    // Empty memory, file closed; the next entry opens the file again in the data directory of that moment.
    void Reset();

private:
    std::string name_;
    std::vector<Entry> entries_;
    JournalFile file_;
};

// What a journal or a log line may say of a secret: "(none)" or "(set, N characters)".
std::string Secret(std::string_view value);

}  // namespace sdk
