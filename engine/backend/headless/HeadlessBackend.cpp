/*
 * Feeds the engine from a list of timed events in place of a window. Script text is parsed in full
 * first, then each of its events goes through Schedule into one list kept in time order. PollInput
 * hands over the events that have come due, and AwaitForeground carries the run across a stay in
 * the background. Both move the same cursor, next_: what lies before it is spent, and Schedule
 * inserts at or after it.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/DataFile.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/UiTesting.h"

namespace engine {

// The search starts at next_, so an event whose time has already passed still lands among those to
// come and is fed at the next poll. upper_bound places it after events of the same time: a down
// and an up both scheduled for 1.0, in that order, are fed in that order.
void HeadlessBackend::Schedule(Event event) {
    auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), event,
                               [](const Event& a, const Event& b) { return a.at < b.at; });
    events_.insert(at, event);
}

void HeadlessBackend::PollInput(Engine& engine, Input& input) {
    elapsed_ = engine.runSeconds();
    // The small tolerance lets an event through when the run's time falls just short of it by
    // rounding: an event at 0.5 is fed when the time reads 0.4999999999.
    while (next_ < events_.size() && events_[next_].at <= elapsed_ + 1e-9) {
        const Event& e = events_[next_++];
        // A pause and what follows it in the same frame: the rest waits for the return (AwaitForeground).
        if (engine.applicationPaused() && e.kind != Event::Kind::Resume && e.kind != Event::Kind::Quit &&
            e.kind != Event::Kind::Pause) {
            // The event was already counted as taken, so the cursor steps back and leaves it first
            // in line.
            --next_;
            break;
        }
        switch (e.kind) {
            case Event::Kind::Tap: input.FeedTap(e.finger, e.position); break;
            case Event::Kind::Down: input.FeedFinger(e.finger, e.position, true); break;
            case Event::Kind::Move: input.FeedFinger(e.finger, e.position, true); break;
            case Event::Kind::Up: input.FeedFinger(e.finger, e.position, false); break;
            case Event::Kind::Back: input.FeedKeyPress(KeyCode::Escape); break;
            case Event::Kind::Wheel: input.FeedScroll(e.position, {0, e.notches}); break;
            case Event::Kind::Pause:
                // The state is checked first, so a second pause in a row, or a resume without a
                // pause, sends the engine no signal.
                if (!engine.applicationPaused()) engine.SendApplicationPause(true);
                break;
            case Event::Kind::Resume:
                if (engine.applicationPaused()) engine.SendApplicationPause(false);
                break;
            case Event::Kind::Quit: quit_ = true; break;
            case Event::Kind::Press: {
                std::string why;
                // The name is looked up when the event comes due, not when the script is loaded,
                // so the tap goes to the point the button gives at that moment.
                if (const auto point = UiTesting::PressPoint(engine, e.name, &why))
                    input.FeedTap(e.finger, *point);
                else
                    Log::Warning("script: press " + e.name + ": " + why);
                break;
            }
        }
    }
}

// Answers the seconds that passed. From 3.0 with a resume at 5.0 and a limit of 10, it passes 2
// seconds and sends the resume. With a limit of 0.5 it passes half a second and leaves the resume
// in the list for a later call.
double HeadlessBackend::AwaitForeground(Engine& engine, double limit) {
    if (quit_) return 0;
    const double from = engine.runSeconds();
    // The script's next return to the game (a resume) or end of the run (a quit); without one the
    // application stays away, a frame's time at a call.
    std::size_t back = next_;
    while (back < events_.size() && events_[back].kind != Event::Kind::Resume && events_[back].kind != Event::Kind::Quit)
        ++back;
    // A return whose time is already behind counts as now, so the passed time does not go
    // negative.
    double until = back < events_.size() ? std::max(events_[back].at, from) : from + frameSeconds_;
    const bool reached = back < events_.size() && until - from <= limit;
    if (!reached) until = std::min(until, from + limit);
    // What the script would feed meanwhile finds nobody to take it.
    for (; next_ < back && events_[next_].at <= until + 1e-9; ++next_) {
        // The application is already away, so another pause changes nothing and is skipped without
        // a warning.
        if (events_[next_].kind == Event::Kind::Pause) continue;
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", events_[next_].at);
        Log::Warning(std::string("script: the line at ") + at + " s comes while the game is in the background: dropped");
    }
    const double passed = until - from;
    elapsed_ = until;
    WallClock::MoveOn(std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(passed)));
    // The list is in time order, so the loop above has dropped everything before the return and
    // next_ stands on it; one more step takes the return itself.
    if (reached) {
        ++next_;
        if (events_[back].kind == Event::Kind::Quit) {
            quit_ = true;
        } else {
            engine.SendApplicationPause(false);
        }
    }
    return passed;
}

std::optional<std::string> HeadlessBackend::LoadScript(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Events gather here and are scheduled after the last line has been read, so a script with an
    // error adds nothing to the run.
    std::vector<Event> read;
    // Fingers keep their last position so that "up 0" needs none.
    Vec2 last[Input::kMaxFingers] = {};
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        Event e;
        std::string verb;
        if (!(in >> e.at)) {
            // No number could be read: a line that is blank, or was only a comment, is passed
            // over. The carriage return counts as blank for the sake of Windows line ends.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            return "script line " + std::to_string(number) + ": expected a time in seconds: " + line;
        }
        if (!(in >> verb)) return "script line " + std::to_string(number) + ": missing action";
        bool ok = true;
        if (verb == "tap") {
            e.kind = Event::Kind::Tap;
            ok = static_cast<bool>(in >> e.position.x >> e.position.y);
        } else if (verb == "down" || verb == "move") {
            e.kind = verb == "down" ? Event::Kind::Down : Event::Kind::Move;
            ok = static_cast<bool>(in >> e.finger >> e.position.x >> e.position.y);
        } else if (verb == "up") {
            e.kind = Event::Kind::Up;
            ok = static_cast<bool>(in >> e.finger);
        } else if (verb == "back") {
            e.kind = Event::Kind::Back;
        } else if (verb == "pause") {
            e.kind = Event::Kind::Pause;
        } else if (verb == "resume") {
            e.kind = Event::Kind::Resume;
        } else if (verb == "press") {
            e.kind = Event::Kind::Press;
            ok = static_cast<bool>(in >> e.name);
        } else if (verb == "wheel") {
            e.kind = Event::Kind::Wheel;
            ok = static_cast<bool>(in >> e.position.x >> e.position.y >> e.notches) && std::isfinite(e.notches);
        } else if (verb == "quit") {
            e.kind = Event::Kind::Quit;
        } else {
            return "script line " + std::to_string(number) + ": unknown action '" + verb + "'";
        }
        // The finger's range must be checked before it is used as an index into last below.
        if (!ok || e.finger < 0 || e.finger >= Input::kMaxFingers || !std::isfinite(e.position.x) ||
            !std::isfinite(e.position.y))
            return "script line " + std::to_string(number) + ": bad arguments for '" + verb + "'";
        // A time beyond a day would keep the run going for ever waiting for it.
        if (!(e.at >= 0 && e.at <= kLongestScriptSeconds))
            return "script line " + std::to_string(number) + ": the time must be from 0 to " +
                   std::to_string(static_cast<int>(kLongestScriptSeconds)) + " seconds";
        // After "move 0 560 300", the line "up 0" lifts at 560, 300. Positions follow the order of
        // the lines, not their times, and a finger not mentioned before lifts at 0, 0.
        if (e.kind == Event::Kind::Up) e.position = last[e.finger];
        if (e.kind == Event::Kind::Down || e.kind == Event::Kind::Move || e.kind == Event::Kind::Tap)
            last[e.finger] = e.position;
        read.push_back(e);
    }
    // Schedule sorts by time, so a script's lines need not be in time order.
    for (const Event& e : read) Schedule(e);
    return std::nullopt;
}

std::optional<std::string> HeadlessBackend::LoadScriptFile(const std::string& path) {
    const DataFile::Text file = DataFile::Read(path, DataFile::Kind::Script);
    if (file.status == DataFile::Text::Status::Missing) return "cannot read input script " + path + ": it does not exist";
    if (!file) return "input script " + file.error;
    if (auto error = LoadScript(file.text)) return path + ": " + *error;
    return std::nullopt;
}

}  // namespace engine
