/*
 * Keeps the record of SDK calls in memory and appends each one as a JSON line to a file.
 * Journal::Record builds the entry, passes its text to JournalFile::Append and then stores it, so
 * a file that cannot be written costs only the copy on disk. Each opening and each rotation is
 * followed by the run's line. The current run is one static shared by all the journal files, so
 * their run lines carry the same number until StartNewRun or a change of data directory.
 */
#include "platform/sdkcore/Journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/Application.h"
#include "engine/DataFile.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Time.h"

namespace sdk {

namespace {

// The run the journals of a data directory are in: numbered once, at the first line of the process's run.
struct Run {
    std::filesystem::path directory;
    int number = 0;
    std::string started;
};

Run& CurrentRun() {
    static Run run;
    return run;
}

// The pattern gives 20 characters for a four-digit year, so 32 hold it with its terminator.
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Answers the run already numbered for this directory, or else counts one on from the number kept
// in the file and stores that at once, so the next process goes on from it. Number 0 means no run
// yet, which is how StartNewRun forces a new count.
const Run& RunIn(const std::filesystem::path& dataDirectory) {
    Run& run = CurrentRun();
    if (run.number > 0 && run.directory == dataDirectory) return run;
    const std::filesystem::path file = dataDirectory / "journals" / "runs";
    int last = 0;
    const engine::DataFile::Text kept = engine::DataFile::Read(file, engine::DataFile::Kind::Settings);
    if (kept) {
        const char* begin = kept.text.data();
        const char* end = begin + kept.text.size();
        while (end > begin && (end[-1] == '\n' || end[-1] == ' ')) --end;
        const auto [stop, error] = std::from_chars(begin, end, last);
        // The whole text must be one number: "12" and a newline reads as 12, while "12x" stops
        // before the x and is refused. By then `last` may already hold 12, hence the reset to 0.
        if (error != std::errc() || stop != end || last < 0) {
            engine::Log::Warning("journals: " + file.string() + " holds no run number; counting from 1 again");
            last = 0;
        }
    } else if (kept.status == engine::DataFile::Text::Status::Refused) {
        engine::Log::Warning("journals: " + kept.error + "; counting runs from 1 again");
    }
    // At the largest int the count goes back to 1, since adding one would overflow.
    run = {dataDirectory, last == std::numeric_limits<int>::max() ? 1 : last + 1, UtcNow()};
    std::string error;
    // A failed write only warns: this run keeps its number in memory.
    if (!engine::DataFile::Write(file, std::to_string(run.number) + "\n", {.ownerOnly = true}, &error))
        engine::Log::Warning("journals: the run number is not kept: " + error);
    return run;
}

}  // namespace

Journal::Journal(std::string name) : name_(name), file_(std::move(name)) {}

Journal::~Journal() = default;

std::filesystem::path Journal::file() const { return file_.path(); }

std::filesystem::path JournalFile::path() const {
    return engine::DataDirectory() / "journals" / (name_ + ".jsonl");
}

void JournalFile::StartNewRun() { CurrentRun() = Run{}; }

void Journal::Record(std::string_view call, Entry fields) {
    Entry entry = Entry::object();
    entry["call"] = std::string(call);
    const engine::Engine* e = engine::Engine::currentOrNull();
    entry["time"] = e ? e->clock().unscaledTime : 0.0;
    entry["frame"] = e ? e->clock().frameCount : 0;
    // The caller's fields go in last, so one named "time" or "frame" replaces the value set above.
    // Anything but an object is ignored.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) entry[it.key()] = std::move(it.value());
    file_.Append(engine::Json::ToJson(entry) + "\n");
    // Dropping half at once keeps the costly shift of the vector rare: at 4096 entries the oldest
    // 2048 go, and the new one makes 2049.
    if (entries_.size() >= kCapacity)
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kCapacity / 2));
    entries_.push_back(std::move(entry));
}

std::string JournalFile::RunLine() const {
    const Run& run = RunIn(engine::DataDirectory());
    const engine::Engine* e = engine::Engine::currentOrNull();
    const nlohmann::json line = {{"call", "run"},
                        {"run", run.number},
                        {"version", engine::Application::version()},
                        {"started", run.started},
                        {"time", e ? e->clock().unscaledTime : 0.0},
                        {"frame", e ? e->clock().frameCount : 0}};
    return engine::Json::ToJson(line) + "\n";
}

void JournalFile::Open() {
    if (fd_ < 0 && !failed_) OpenNow();
}

bool JournalFile::OpenNow() {
    std::string error;
    fd_ = engine::DataFile::OpenInPlace(path(), engine::DataFile::Open::Append, {.ownerOnly = true}, &error);
    // While failed_ is set, Open and Append return without trying again; Close clears it.
    if (fd_ < 0) {
        // The in-memory journal still works; say so once.
        failed_ = true;
        engine::Log::Warning(name_ + ": cannot write the journal file: " + error);
        return false;
    }
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    if (size_ >= kMaxBytes) Rotate();
    // Rotate may have left no open file, so fd_ is checked again before the run's line is written.
    return fd_ >= 0 && WriteWhole(RunLine());
}

// The full file steps aside as <name>.jsonl.1 (a link there is replaced, not followed) and a fresh one starts.
void JournalFile::Rotate() {
    ::close(fd_);
    fd_ = -1;
    const std::filesystem::path file = path();
    std::filesystem::path older = file;
    older += ".1";
    std::error_code moved;
    std::filesystem::rename(file, older, moved);
    std::string error;
    // Should the rename fail, the full file is emptied rather than left to grow.
    fd_ = engine::DataFile::OpenInPlace(file, engine::DataFile::Open::Truncate, {.ownerOnly = true}, &error);
    size_ = 0;
    if (fd_ < 0) {
        failed_ = true;
        engine::Log::Warning(name_ + ": cannot write the journal file: " + error);
    }
}

// The line whole, or nothing of it: what a full disk let through is cut off again.
bool JournalFile::WriteWhole(std::string_view line) {
    std::size_t done = 0;
    int why = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            why = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done == line.size()) {
        size_ += done;
        return true;
    }
    // size_ grows only after a whole line, so it still marks where this one began: with size_ 1000
    // and 300 of 500 bytes written, the file is cut back to 1000.
    if (done > 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        // Not even that: this file takes no more lines this run rather than go on from a cut one.
        ::close(fd_);
        fd_ = -1;
        failed_ = true;
    }
    if (!lineFailed_) {
        lineFailed_ = true;
        engine::Log::Warning(name_ + ": a journal line could not be written (" + std::strerror(why) +
                             "); lines are left out while that lasts");
    }
    return false;
}

void JournalFile::Append(std::string_view line) {
    if (fd_ < 0 && (failed_ || !OpenNow())) return;
    // A line may fill the file exactly: at 4194000 bytes, 304 more still fit in the 4194304
    // allowed, and 305 cause a rotation.
    if (size_ > 0 && size_ + line.size() > kMaxBytes) {
        Rotate();
        if (fd_ < 0 || !WriteWhole(RunLine())) return;
    }
    WriteWhole(line);
}

void JournalFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    failed_ = false;
    lineFailed_ = false;
}

// Answers copies, which stay valid when a later Record drops the originals. Entries already
// dropped for capacity are not found, here or in Count.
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

// The run itself is kept, so reopening in the same data directory writes another run line with the
// same number.
void Journal::Reset() {
    entries_.clear();
    file_.Close();
}

std::string Secret(std::string_view value) {
    if (value.empty()) return "(none)";
    return "(set, " + std::to_string(value.size()) + " characters)";
}

}  // namespace sdk
