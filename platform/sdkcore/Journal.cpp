/*
 * Records calls both in memory and as JSON lines in a file. Record builds the entry, Write appends
 * it to the file, which it opens on first use, and Calls and Count search the entries in memory.
 * If the file cannot be opened, the memory side goes on alone.
 */
#include "platform/sdkcore/Journal.h"

#include <system_error>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace sdk {

Journal::Journal(std::string name) : name_(std::move(name)) {}

Journal::~Journal() {
    if (out_) std::fclose(out_);
}

std::filesystem::path Journal::file() const { return engine::DataDirectory() / "journals" / (name_ + ".jsonl"); }

void Journal::Record(std::string_view call, Entry fields) {
    Entry entry = Entry::object();
    entry["call"] = std::string(call);
    const engine::Engine* e = engine::Engine::currentOrNull();
    // Without a running engine, time and frame are both 0.
    entry["time"] = e ? e->clock().unscaledTime : 0.0;
    entry["frame"] = e ? e->clock().frameCount : 0;
    // Copied after the stamps, so a field named "call", "time" or "frame" replaces the one set
    // above.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) entry[it.key()] = std::move(it.value());
    // Written before the entry is moved into the list below.
    Write(entry);
    // A full list loses its older half at once: with a capacity of 10, the eleventh call drops
    // five entries and leaves six. The file keeps them all.
    if (entries_.size() >= kCapacity)
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kCapacity / 2));
    entries_.push_back(std::move(entry));
}

void Journal::Write(const Entry& entry) {
    // After one failed open there is no further try until Reset.
    if (!out_ && !fileFailed_) {
        const std::filesystem::path path = file();
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        out_ = std::fopen(path.string().c_str(), "a");
        if (!out_) {
            // The in-memory journal still works; say so once.
            fileFailed_ = true;
            engine::Log::Warning(name_ + ": cannot write the journal file " + path.string());
            return;
        }
    }
    if (!out_) return;
    const std::string line = engine::Json::ToJson(entry) + "\n";
    std::fwrite(line.data(), 1, line.size(), out_);
    // Flushed line by line, so that a crash of the program does not lose lines already recorded.
    std::fflush(out_);
}

std::vector<Journal::Entry> Journal::Calls(std::string_view call) const {
    std::vector<Entry> found;
    for (const Entry& e : entries_)
        if (e.value("call", std::string()) == call) found.push_back(e);
    return found;
}

int Journal::Count(std::string_view call) const {
    int n = 0;
    for (const Entry& e : entries_)
        if (e.value("call", std::string()) == call) ++n;
    return n;
}

// The file is closed but not emptied: the next Record opens it again and appends.
void Journal::Reset() {
    entries_.clear();
    if (out_) std::fclose(out_);
    out_ = nullptr;
    fileFailed_ = false;
}

// Describes a value for a log without showing it: "abc" becomes "(set, 3 characters)".
std::string Secret(std::string_view value) {
    if (value.empty()) return "(none)";
    return "(set, " + std::to_string(value.size()) + " characters)";
}

}  // namespace sdk
