/*
 * Sends each log line to the open captures first, then to one output: the installed sink, or
 * stderr when there is none and quiet is off. The public calls all go through Log::Write. The
 * capture list, the sink and the quiet flag live in function-local statics, built on first use, so
 * a static constructor elsewhere may already log.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/Application.h"

namespace engine {
namespace {

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

Log::Sink& Output() {
    static Log::Sink sink;
    return sink;
}

bool& Quiet() {
    static bool quiet = false;
    return quiet;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Dev(std::string_view text) {
    if (Application::isDevelopmentBuild()) Write(LogLevel::Info, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    for (LogCapture* capture : Captures()) capture->lines_.push_back({level, std::string(text)});
    // Quiet is looked at only when no sink is installed, so an installed sink still gets its lines
    // in quiet mode; the captures above have them either way.
    if (Output()) {
        Output()(level, text);
    } else if (!Quiet()) {
        // A string_view need not end in a zero byte, so its length goes in through %.*s.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetOutput(Sink sink) { Output() = std::move(sink); }
void Log::SetQuiet(bool quiet) { Quiet() = quiet; }

LogCapture::LogCapture() { Captures().push_back(this); }

LogCapture::~LogCapture() {
    auto& all = Captures();
    // Erases by value, not from the back, so captures may end in any order.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.text.find(fragment) != std::string::npos; });
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const Line& line : lines_) {
        out += Prefix(line.level);
        out += line.text;
        out += '\n';
    }
    return out;
}

}  // namespace engine
