#pragma once

// Stand-in for the haptics package the game talks to: preset impacts, a constant vibration, stop. Every call
// is kept in a journal in memory (for tests) and written as one JSON line to <data dir>/journals/haptics.jsonl
// (for people), by the rules of every stand-in's journal file (sdk::JournalFile: the run's line first, whole
// lines, rotated by size, owner-only, never through a link). The patterns play on the engine's rumble device, which a backend with a motor installs;
// without one the package keeps only its state.
//
// Per-hit calls must not allocate in steady play: patterns are fixed arrays, the journal is reserved up front
// and the file stays open once opened.

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/Rumble.h"

namespace haptics {

enum class Preset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    SoftImpact,
    None,  // nothing vibrates
};

std::string_view PresetName(Preset preset);

using Segment = engine::RumbleSegment;
using Pattern = engine::RumblePattern;

// The pattern each preset plays.
const Pattern& PresetPattern(Preset preset);

struct JournalEntry {
    enum class Call { PlayPreset, PlayConstant, Stop };
    Call call = Call::PlayPreset;
    Preset preset = Preset::None;  // PlayPreset only
    float amplitude = 0;           // PlayConstant only (after clamping)
    float frequency = 0;
    float duration = 0;
    double time = 0;      // real seconds of the running engine (0 without one)
    bool vibrated = false;  // something was started on the device side
};

std::string_view CallName(JournalEntry::Call call);

class Haptics {
public:
    static constexpr std::size_t kJournalCapacity = 4096;

    static void PlayPreset(Preset preset);
    // Amplitude and frequency are clamped to 0..1; a negative or non-finite value counts as 0 (with a
    // warning), so a bad number never reaches the device.
    static void PlayConstant(float amplitude, float frequency, float duration);
    static void Stop();

    // Something is vibrating now (by the package's own account, on the real clock).
    static bool IsVibrating();

    // Reserves the journal, so that later calls allocate nothing but the opening of its file, once a run.
    static void Prepare();
    static const std::vector<JournalEntry>& journal();
    static void ClearJournal();
    static std::filesystem::path JournalFile();
    // Back to the start: empty journal, file closed (the next call opens it again, in the data
    // directory of that moment).
    static void Reset();
};

}  // namespace haptics
