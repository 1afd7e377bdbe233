#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The program's log. Lines go to standard error (or to whatever a backend installs) and to every capture
// that is open, so tests can read what the game said.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // Written only in development builds (Application::isDevelopmentBuild()).
    static void Dev(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Replaces the default output (stderr); an empty sink restores it.
    static void SetOutput(Sink sink);
    // Silences the default output, for tools whose standard streams carry data.
    static void SetQuiet(bool quiet);
};

// Collects every line written while it lives. Captures nest.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Lines of this level whose text contains the fragment.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const;
    int Errors() const { return Count(LogLevel::Error); }
    void Clear() { lines_.clear(); }
    std::string Dump() const;

private:
    friend class Log;
    std::vector<Line> lines_;
};

}  // namespace engine
