#pragma once

// The vibration motor, as a backend offers it: patterns of short stretches of vibration. A backend with a
// motor installs its device here; whoever plays haptics (the haptics package) plays through what is installed.
// Without a device (headless, a desktop without a rumble motor) nothing vibrates.

#include <array>

namespace engine {

// One stretch of vibration, `start` seconds into its pattern. Amplitude and frequency are 0..1 (frequency:
// 0 a slow rumble, 1 a sharp tick).
struct RumbleSegment {
    float start = 0;
    float duration = 0;
    float amplitude = 0;
    float frequency = 0;
};

// Fixed size, so that playing a pattern never allocates.
struct RumblePattern {
    static constexpr int kMaxSegments = 4;
    std::array<RumbleSegment, kMaxSegments> segments{};
    int count = 0;

    // Seconds from the start of the first segment to the end of the last; 0 when empty.
    float length() const;
};

// What a backend implements to make the device vibrate. Play replaces whatever plays.
class RumbleDevice {
public:
    virtual ~RumbleDevice() = default;
    virtual void Play(const RumblePattern& pattern) = 0;
    virtual void Stop() = 0;
};

// The installed device, process-wide like the sound output: the backend that installs one takes it back
// before it goes.
class Rumble {
public:
    static void SetDevice(RumbleDevice* device);
    static RumbleDevice* device();
    // To the installed device; nothing without one.
    static void Play(const RumblePattern& pattern);
    static void Stop();
};

}  // namespace engine
