#pragma once

// Stand-in for the haptics package the game talks to: preset impacts, a constant vibration, stop. Every call
// is kept in a journal in memory (for tests) and written as one JSON line to <data dir>/journals/haptics.jsonl
// (for people). A window backend with a rumble device installs a Device and is handed the patterns to play;
// without one the package keeps only its state.
//
// Per-hit calls must not allocate in steady play: patterns are fixed arrays, the journal is reserved up front
// and the file stays open once opened.

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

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

// One stretch of vibration, `start` seconds into its pattern. Amplitude and frequency are 0..1 (frequency:
// 0 a slow rumble, 1 a sharp tick).
struct Segment {
    float start = 0;
    float duration = 0;
    float amplitude = 0;
    float frequency = 0;
};

struct Pattern {
    static constexpr int kMaxSegments = 4;
    std::array<Segment, kMaxSegments> segments{};
    int count = 0;

    // Seconds from the start of the first segment to the end of the last; 0 when empty.
    float length() const;
};

// The pattern each preset plays.
const Pattern& PresetPattern(Preset preset);

// What a backend implements to make the device vibrate. Play replaces whatever plays.
class Device {
public:
    virtual ~Device() = default;
    virtual void Play(const Pattern& pattern) = 0;
    virtual void Stop() = 0;
};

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

    static void SetDevice(Device* device);
    static Device* device();

    // Reserves the journal and opens its file, so that later calls allocate nothing.
    static void Prepare();
    static const std::vector<JournalEntry>& journal();
    static void ClearJournal();
    static std::filesystem::path JournalFile();
    // Back to the start: no device, empty journal, file closed (the next call opens it again, in the data
    // directory of that moment).
    static void Reset();
};

}  // namespace haptics
