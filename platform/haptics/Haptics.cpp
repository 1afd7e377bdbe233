/*
 * Plays haptic feedback as rumble patterns and keeps a record of every play and stop request.
 * PlayPreset picks a fixed pattern and PlayConstant builds one from checked numbers; when there is
 * something to play, both pass it to Start, which hands it to engine::Rumble, and then they call
 * Record. Record adds the entry to the journal in memory and writes it as a line of the journal
 * file. The journal, the file and the expected end of the vibration live in one shared State, used
 * without a lock, so calls have to come from one thread.
 */
#include "platform/haptics/Haptics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "platform/sdkcore/Journal.h"

namespace haptics {
namespace {

// count is both the next free index and the final length, so the list must fit the pattern's fixed
// segments array.
constexpr Pattern Make(std::initializer_list<Segment> segments) {
    Pattern p;
    for (const Segment& s : segments) p.segments[static_cast<std::size_t>(p.count++)] = s;
    return p;
}

// Impacts are single short pulses, heavier ones longer, stronger and lower; the notification presets are
// small rhythms, so that success, warning and failure can be told apart without looking.
const Pattern kSelection = Make({{0.00f, 0.010f, 0.30f, 0.90f}});
const Pattern kLight = Make({{0.00f, 0.020f, 0.35f, 0.80f}});
const Pattern kMedium = Make({{0.00f, 0.030f, 0.60f, 0.60f}});
const Pattern kHeavy = Make({{0.00f, 0.045f, 1.00f, 0.40f}});
const Pattern kSoft = Make({{0.00f, 0.040f, 0.40f, 0.15f}});
// Fields are start, duration, amplitude and frequency, as in PlayConstant. Here the first pulse
// ends at 0.03 s and the second starts at 0.10 s, which leaves a pause of 0.07 s between them.
const Pattern kSuccess = Make({{0.00f, 0.030f, 0.50f, 0.70f}, {0.10f, 0.040f, 0.90f, 0.70f}});
const Pattern kWarning = Make({{0.00f, 0.040f, 0.80f, 0.50f}, {0.15f, 0.030f, 0.50f, 0.50f}});
const Pattern kFailure =
    Make({{0.00f, 0.040f, 0.80f, 0.30f}, {0.12f, 0.040f, 0.80f, 0.30f}, {0.24f, 0.060f, 1.00f, 0.30f}});
const Pattern kNone{};

struct State {
    std::vector<JournalEntry> journal;
    sdk::JournalFile file{"haptics"};
    // Clock time at which the last started pattern ends. -1 means nothing is playing: even the 0
    // that Now gives without an engine is not below it.
    double vibratingUntil = -1;
};

State& state() {
    static State s;
    return s;
}

// Unscaled time, so slowed or paused game time does not stretch a vibration. Without an engine the
// time stands at 0, and a started pattern then counts as vibrating until Stop or Reset.
double Now() {
    engine::Engine* e = engine::Engine::currentOrNull();
    return e ? e->clock().unscaledTime : 0.0;
}

// Only bad input is logged; a value above high is lowered silently. With high 1, 1.7 gives 1
// without a warning, while -0.2, NaN and infinity give 0 with one.
float Sanitize(float value, float high, const char* what) {
    if (!std::isfinite(value) || value < 0) {
        engine::Log::Warning(what);
        return 0;
    }
    return value > high ? high : value;
}

void Record(const JournalEntry& entry) {
    State& s = state();
    // Covers a first call made without Prepare; afterwards the capacity is there and this does
    // nothing.
    if (s.journal.capacity() < Haptics::kJournalCapacity) s.journal.reserve(Haptics::kJournalCapacity);
    // A full journal drops its older half at once: at 4096 entries the first 2048 go, so the
    // remaining ones are moved once in 2048 calls rather than on each. Erasing keeps the capacity,
    // so push_back does not reallocate.
    if (s.journal.size() == Haptics::kJournalCapacity)
        s.journal.erase(s.journal.begin(), s.journal.begin() + Haptics::kJournalCapacity / 2);
    s.journal.push_back(entry);

    // Formatted in place: a hit's feedback allocates nothing.
    char line[256];
    int length = 0;
    const std::string_view call = CallName(entry.call);
    switch (entry.call) {
        case JournalEntry::Call::PlayPreset: {
            const std::string_view preset = PresetName(entry.preset);
            // A string_view need not end in a zero byte, so names are printed with an explicit
            // length, which printf takes as an int.
            length = std::snprintf(line, sizeof line, "{\"time\":%.3f,\"call\":\"%.*s\",\"preset\":\"%.*s\",\"vibrated\":%s}\n", entry.time,
                         static_cast<int>(call.size()), call.data(), static_cast<int>(preset.size()), preset.data(),
                         entry.vibrated ? "true" : "false");
            break;
        }
        case JournalEntry::Call::PlayConstant:
            length = std::snprintf(line, sizeof line,
                         "{\"time\":%.3f,\"call\":\"%.*s\",\"amplitude\":%.3f,\"frequency\":%.3f,\"duration\":%.3f,"
                         "\"vibrated\":%s}\n",
                         entry.time, static_cast<int>(call.size()), call.data(), entry.amplitude, entry.frequency,
                         entry.duration, entry.vibrated ? "true" : "false");
            break;
        case JournalEntry::Call::Stop:
            length = std::snprintf(line, sizeof line, "{\"time\":%.3f,\"call\":\"%.*s\"}\n", entry.time, static_cast<int>(call.size()),
                         call.data());
            break;
    }
    // snprintf returns the length the whole line would need, or a negative number on error. A line
    // of 256 characters or more would have been cut, so it is left out of the file instead of
    // leaving broken JSON; the entry in memory stays.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line)
        s.file.Append(std::string_view(line, static_cast<std::size_t>(length)));
}

// The end time is replaced, not extended: a pattern of length 2 started at 10 sets 12, and one of
// length 0.5 started at 10.2 then sets 10.7.
void Start(const Pattern& pattern, double now) {
    State& s = state();
    s.vibratingUntil = now + pattern.length();
    engine::Rumble::Play(pattern);
}

}  // namespace

// These names go unescaped into the journal's JSON, so they must stay free of quotes and
// backslashes.
std::string_view PresetName(Preset preset) {
    switch (preset) {
        case Preset::Selection: return "Selection";
        case Preset::Success: return "Success";
        case Preset::Warning: return "Warning";
        case Preset::Failure: return "Failure";
        case Preset::LightImpact: return "LightImpact";
        case Preset::MediumImpact: return "MediumImpact";
        case Preset::HeavyImpact: return "HeavyImpact";
        case Preset::SoftImpact: return "SoftImpact";
        case Preset::None: return "None";
    }
    return "None";
}

std::string_view CallName(JournalEntry::Call call) {
    switch (call) {
        case JournalEntry::Call::PlayPreset: return "PlayPreset";
        case JournalEntry::Call::PlayConstant: return "PlayConstant";
        case JournalEntry::Call::Stop: return "Stop";
    }
    return "Stop";
}

// The reference is to a constant that lives as long as the program. A value outside the enum gets
// the empty pattern, so nothing plays.
const Pattern& PresetPattern(Preset preset) {
    switch (preset) {
        case Preset::Selection: return kSelection;
        case Preset::Success: return kSuccess;
        case Preset::Warning: return kWarning;
        case Preset::Failure: return kFailure;
        case Preset::LightImpact: return kLight;
        case Preset::MediumImpact: return kMedium;
        case Preset::HeavyImpact: return kHeavy;
        case Preset::SoftImpact: return kSoft;
        case Preset::None: return kNone;
    }
    return kNone;
}

void Haptics::PlayPreset(Preset preset) {
    const double now = Now();
    const Pattern& pattern = PresetPattern(preset);
    JournalEntry entry;
    entry.call = JournalEntry::Call::PlayPreset;
    entry.preset = preset;
    entry.time = now;
    // A preset with no segments is still journaled, but skips Start, so it does not cut short a
    // pattern that is already playing.
    entry.vibrated = pattern.count > 0;
    if (entry.vibrated) Start(pattern, now);
    Record(entry);
}

void Haptics::PlayConstant(float amplitude, float frequency, float duration) {
    const double now = Now();
    JournalEntry entry;
    entry.call = JournalEntry::Call::PlayConstant;
    entry.amplitude = Sanitize(amplitude, 1, "haptics: constant vibration amplitude out of range, using 0");
    entry.frequency = Sanitize(frequency, 1, "haptics: constant vibration frequency out of range, using 0");
    entry.duration = Sanitize(duration, 3600, "haptics: constant vibration duration out of range, using 0");
    entry.time = now;
    // Frequency has no say here: 0 is a valid one. PlayConstant(1.5, 0.5, -1) becomes amplitude 1,
    // frequency 0.5, duration 0, and is journaled without playing.
    entry.vibrated = entry.amplitude > 0 && entry.duration > 0;
    if (entry.vibrated) {
        Pattern pattern;
        pattern.segments[0] = {0, entry.duration, entry.amplitude, entry.frequency};
        pattern.count = 1;
        Start(pattern, now);
    }
    Record(entry);
}

// Journaled even when nothing was vibrating.
void Haptics::Stop() {
    State& s = state();
    s.vibratingUntil = -1;
    engine::Rumble::Stop();
    JournalEntry entry;
    entry.call = JournalEntry::Call::Stop;
    entry.time = Now();
    Record(entry);
}

bool Haptics::IsVibrating() { return Now() < state().vibratingUntil; }

void Haptics::Prepare() {
    State& s = state();
    if (s.journal.capacity() < kJournalCapacity) s.journal.reserve(kJournalCapacity);
}

// This is the live vector: a later call can add to it or drop its older half, so references to
// entries should not be kept across calls.
const std::vector<JournalEntry>& Haptics::journal() { return state().journal; }
void Haptics::ClearJournal() { state().journal.clear(); }

std::filesystem::path Haptics::JournalFile() { return state().file.path(); }

// Touches only this package's state: the device is not told to stop, which is what Stop does.
void Haptics::Reset() {
    State& s = state();
    s.journal.clear();
    s.file.Close();
    s.vibratingUntil = -1;
}

}  // namespace haptics
