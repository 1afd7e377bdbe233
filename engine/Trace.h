#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A record of the game's moments for testers and automated checks: one JSON object a line, each with the
// frame, the game time and the unscaled time it happened at, written straight to the file (no buffer of our
// own, so a killed process loses no line it reported). Off unless a file is open; then a moment costs one
// write and allocates nothing.
//
//     Trace::Event("level_start").Int("level", 7);
//
// writes {"frame":412,"time":6.8500,"unscaled":6.8500,"event":"level_start","level":7} when the line goes
// out of scope. A line that would not fit in kMaxLine bytes is cut at a field and marked "truncated":true.
// A line goes out whole or not at all: the first that cannot be written (a full disk) is taken back, said in an
// error line, and ends the trace (failed()), so that the run can end with a failure.
class Trace {
public:
    static constexpr std::size_t kMaxLine = 1024;

    // Starts a fresh file (an existing one is replaced). On failure answers why; tracing stays off.
    static std::optional<std::string> Open(const std::filesystem::path& file);
    static void Close();
    static bool enabled();
    // A line of the open trace could not be written.
    static bool failed();

    class Line {
    public:
        explicit Line(std::string_view event);
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

        Line& Int(std::string_view key, long long value);
        Line& Number(std::string_view key, double value);
        Line& Bool(std::string_view key, bool value);
        Line& Text(std::string_view key, std::string_view value);

    private:
        bool Key(std::string_view key);
        void Put(std::string_view raw);
        void PutEscaped(std::string_view text);
        static void Failed(int why);

        char buffer_[kMaxLine];
        std::size_t size_ = 0;
        std::size_t lastComplete_ = 0;  // the end of the last whole field
        bool on_ = false;
        bool overflow_ = false;
    };

    static Line Event(std::string_view event) { return Line(event); }
};

}  // namespace engine
