#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Rumble.h"

struct _SDL_Haptic;

namespace engine {

// The engine's rumble device on an SDL rumble motor: each segment of a pattern becomes one rumble of
// its strength and length, started when its time comes (the backend steps it every frame). Rumble has no
// pitch, so a segment's frequency is not heard.
class SdlHapticsDevice final : public RumbleDevice {
public:
    // The first haptic device that can rumble; null (with the reason) when the machine has none.
    static std::unique_ptr<SdlHapticsDevice> Open(std::string& reason);
    ~SdlHapticsDevice() override;
    SdlHapticsDevice(const SdlHapticsDevice&) = delete;
    SdlHapticsDevice& operator=(const SdlHapticsDevice&) = delete;

    void Play(const RumblePattern& pattern) override;
    void Stop() override;
    // Starts the segments that are due.
    void Update();
    // Segments of the pattern are still to start.
    bool playing() const { return next_ < pattern_.count && next_ < RumblePattern::kMaxSegments; }
    const std::string& name() const { return name_; }

private:
    explicit SdlHapticsDevice(_SDL_Haptic* haptic, std::string name);

    _SDL_Haptic* haptic_;
    std::string name_;
    RumblePattern pattern_{};
    int next_ = 0;
    std::uint64_t startedAt_ = 0;  // milliseconds
};

}  // namespace engine
