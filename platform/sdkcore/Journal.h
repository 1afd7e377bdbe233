#pragma once

// The record every SDK stand-in keeps of the calls the game made to it: in memory, for tests, and as one JSON
// line per call in <data dir>/journals/<name>.jsonl, for people and checks. Each entry carries the call's name,
// the real seconds of the running engine and its frame, and the call's own fields.
//
// Secrets (keys, identifiers the SDK is started with) never go in: record Secret(value) instead, which says
// only whether one was given and how long it is.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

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
    void Write(const Entry& entry);

    std::string name_;
    std::vector<Entry> entries_;
    std::FILE* out_ = nullptr;
    bool fileFailed_ = false;
};

// What a journal or a log line may say of a secret: "(none)" or "(set, N characters)".
std::string Secret(std::string_view value);

}  // namespace sdk
