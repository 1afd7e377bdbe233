/*
 * Writes trace events as JSON, one object per line, to a single file descriptor shared by the
 * whole process. A Line starts its object in a fixed buffer with the frame, the times and the
 * event name, takes further fields through chained calls, and is closed and written by its
 * destructor. When a field does not fit, the line is cut back to the last whole field and marked,
 * so it still parses.
 */
#include "engine/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/Engine.h"

namespace engine {

namespace {

constexpr std::string_view kTruncated = ",\"truncated\":true";

int& TraceFd() {
    static int fd = -1;
    return fd;
}

}  // namespace

// Answers nothing on success and a message on failure. The old trace is closed first, so a failed
// open leaves tracing off.
std::optional<std::string> Trace::Open(const std::filesystem::path& file) {
    Close();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write the trace to " + file.string() + ": " + std::strerror(errno);
    TraceFd() = fd;
    return std::nullopt;
}

void Trace::Close() {
    if (TraceFd() >= 0) ::close(TraceFd());
    TraceFd() = -1;
}

bool Trace::enabled() { return TraceFd() >= 0; }

// Whether tracing is on is decided once here; a line begun while it is off ignores its fields and
// writes nothing.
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
    lastComplete_ = size_;
    Text("event", event);
}

Trace::Line::~Line() {
    if (!on_) return;
    // Put keeps room for the mark and the closing "}\n", so these always fit.
    if (overflow_) {
        // Drops the field that was cut short, including its comma and key.
        size_ = lastComplete_;
        std::memcpy(buffer_ + size_, kTruncated.data(), kTruncated.size());
        size_ += kTruncated.size();
    }
    buffer_[size_++] = '}';
    buffer_[size_++] = '\n';
    const char* data = buffer_;
    std::size_t left = size_;
    while (left > 0) {
        // A write may take only part of the data or be interrupted by a signal, so the loop goes
        // on from where it stopped.
        const ssize_t written = ::write(TraceFd(), data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a full disk ends the line, not the game
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Holds back 19 bytes, 17 for the mark and 2 for the ending. Overflow sticks: a shorter piece
// arriving later must not slip in after a gap.
void Trace::Line::Put(std::string_view raw) {
    if (overflow_ || size_ + raw.size() + kTruncated.size() + 2 > sizeof buffer_) {
        overflow_ = true;
        return;
    }
    std::memcpy(buffer_ + size_, raw.data(), raw.size());
    size_ += raw.size();
}

void Trace::Line::PutEscaped(std::string_view text) {
    for (const char c : text) {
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

// False tells the caller to skip the value, as the line is off or already full.
bool Trace::Line::Key(std::string_view key) {
    if (!on_ || overflow_) return false;
    // Remembers the end of the previous field before the comma goes in, the point to fall back to.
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
    // Only a field that fitted whole moves the fallback point.
    if (!overflow_) lastComplete_ = size_;
    return *this;
}

Trace::Line& Trace::Line::Number(std::string_view key, double value) {
    if (!Key(key)) return *this;
    if (!std::isfinite(value)) {
        Put("null");  // JSON has no infinities
    } else {
        char digits[40];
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
