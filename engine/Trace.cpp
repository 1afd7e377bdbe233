/*
 * Writes trace lines as JSON objects to one process-wide file descriptor. A Line puts its clock
 * readings and event into a fixed buffer when constructed, the field methods append to it, and the
 * destructor closes the object and writes it out. lastComplete_ marks the last point where the
 * text could be closed as valid JSON, so a line that overflows is rolled back to there. The first
 * failed write turns tracing off until a later Open succeeds.
 */
#include "engine/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr std::string_view kTruncated = ",\"truncated\":true";

int& TraceFd() {
    static int fd = -1;
    return fd;
}

// Of the open trace: where it goes, how much of it is whole lines (a regular file's; -1 for anything else),
// and whether a line could not be written.
struct Opened {
    std::string path;
    long long size = -1;
    bool failed = false;
};

Opened& Current() {
    static Opened opened;
    return opened;
}

}  // namespace

std::optional<std::string> Trace::Open(const std::filesystem::path& file) {
    Close();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write the trace to " + file.string() + ": " + std::strerror(errno);
    TraceFd() = fd;
    struct stat info {};
    // Only a regular file can be cut back after a failed write, so size is counted there, from 0
    // since the file was just emptied; a pipe or terminal gets -1.
    Current() = {file.string(), ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? 0 : -1, false};
    return std::nullopt;
}

void Trace::Close() {
    if (TraceFd() >= 0) ::close(TraceFd());
    // Current() is left alone, so failed() still answers for the trace after it is closed.
    TraceFd() = -1;
}

bool Trace::enabled() { return TraceFd() >= 0 && !Current().failed; }

bool Trace::failed() { return Current().failed; }

Trace::Line::Line(std::string_view event) : on_(enabled()) {
    if (!on_) return;
    long long frame = 0;
    double time = 0, unscaled = 0;
    if (const Engine* engine = Engine::currentOrNull()) {
        frame = engine->clock().frameCount;
        time = engine->clock().time;
        unscaled = engine->clock().unscaledTime;
    }
    const int n = std::snprintf(buffer_, sizeof buffer_, "{\"frame\":%lld,\"time\":%.4f,\"unscaled\":%.4f", frame, time,
                                unscaled);
    size_ = static_cast<std::size_t>(n);
    // The clock fields count as complete, so even an event name too long for the buffer leaves a
    // valid object.
    lastComplete_ = size_;
    Text("event", event);
}

Trace::Line::~Line() {
    if (!on_) return;
    // Put keeps room for the mark and the closing "}\n", so these always fit.
    if (overflow_) {
        size_ = lastComplete_;
        std::memcpy(buffer_ + size_, kTruncated.data(), kTruncated.size());
        size_ += kTruncated.size();
    }
    buffer_[size_++] = '}';
    buffer_[size_++] = '\n';
    const char* data = buffer_;
    std::size_t left = size_;
    while (left > 0) {
        const ssize_t written = ::write(TraceFd(), data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Failed(written < 0 ? errno : ENOSPC);
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Grows only once the line is out in full, so it is the length Failed can cut back to.
    if (Current().size >= 0) Current().size += static_cast<long long>(size_);
}

// A line that cannot go out whole takes back what did (in a file), and the trace ends there: a tester's check
// must not read a cut line or miss moments unawares. Said once; the run then ends with a failure.
void Trace::Line::Failed(int why) {
    Opened& opened = Current();
    if (opened.size >= 0) (void)::ftruncate(TraceFd(), static_cast<off_t>(opened.size));
    opened.failed = true;
    Log::Error("cannot write the trace to " + opened.path + ": " + std::strerror(why) + "; the trace ends here");
}

void Trace::Line::Put(std::string_view raw) {
    // The mark takes 17 bytes and the ending 2, so pieces may fill 1005 of the 1024 bytes. Once
    // one piece is refused, later ones are too, even short ones, or the line would have a hole in
    // it.
    if (overflow_ || size_ + raw.size() + kTruncated.size() + 2 > sizeof buffer_) {
        overflow_ = true;
        return;
    }
    std::memcpy(buffer_ + size_, raw.data(), raw.size());
    size_ += raw.size();
}

void Trace::Line::PutEscaped(std::string_view text) {
    for (const char c : text) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and be escaped like a
        // control character.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            const char pair[2] = {'\\', c};
            Put({pair, 2});
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            Put(escaped);
        } else {
            Put({&c, 1});
        }
    }
}

bool Trace::Line::Key(std::string_view key) {
    if (!on_ || overflow_) return false;
    // Marked before the comma, so a cut drops the key together with its value.
    lastComplete_ = size_;
    Put(",\"");
    PutEscaped(key);
    Put("\":");
    return true;
}

Trace::Line& Trace::Line::Int(std::string_view key, long long value) {
    if (!Key(key)) return *this;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", value);
    Put(digits);
    if (!overflow_) lastComplete_ = size_;
    return *this;
}

Trace::Line& Trace::Line::Number(std::string_view key, double value) {
    if (!Key(key)) return *this;
    if (!std::isfinite(value)) {
        Put("null");  // JSON has no infinities
    } else {
        char digits[40];
        // Nine significant digits bring back any float exactly but round a longer double:
        // 1234567890.5 is written as 1.23456789e+09.
        std::snprintf(digits, sizeof digits, "%.9g", value);
        Put(digits);
    }
    if (!overflow_) lastComplete_ = size_;
    return *this;
}

Trace::Line& Trace::Line::Bool(std::string_view key, bool value) {
    if (!Key(key)) return *this;
    Put(value ? "true" : "false");
    if (!overflow_) lastComplete_ = size_;
    return *this;
}

Trace::Line& Trace::Line::Text(std::string_view key, std::string_view value) {
    if (!Key(key)) return *this;
    Put("\"");
    PutEscaped(value);
    Put("\"");
    if (!overflow_) lastComplete_ = size_;
    return *this;
}

}  // namespace engine
