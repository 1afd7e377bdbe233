#include "engine/backend/sdl/SdlHapticsDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<SdlHapticsDevice> SdlHapticsDevice::Open(std::string& reason) {
    if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        reason = std::string("no haptics: ") + SDL_GetError();
        return nullptr;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            const char* name = SDL_HapticName(i);
            return std::unique_ptr<SdlHapticsDevice>(new SdlHapticsDevice(haptic, name ? name : "haptic device"));
        }
        SDL_HapticClose(haptic);
    }
    reason = "no haptic device that can rumble";
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHapticsDevice::SdlHapticsDevice(_SDL_Haptic* haptic, std::string name) : haptic_(haptic), name_(std::move(name)) {}

SdlHapticsDevice::~SdlHapticsDevice() {
    SDL_HapticRumbleStop(haptic_);
    SDL_HapticClose(haptic_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticsDevice::Play(const RumblePattern& pattern) {
    SDL_HapticRumbleStop(haptic_);
    pattern_ = pattern;
    next_ = 0;
    startedAt_ = SDL_GetTicks64();
    Update();
}

void SdlHapticsDevice::Stop() {
    SDL_HapticRumbleStop(haptic_);
    pattern_ = {};
    next_ = 0;
}

void SdlHapticsDevice::Update() {
    const double elapsed = static_cast<double>(SDL_GetTicks64() - startedAt_) / 1000.0;
    while (next_ < pattern_.count && next_ < RumblePattern::kMaxSegments) {
        const RumbleSegment& s = pattern_.segments[static_cast<std::size_t>(next_)];
        if (s.start > elapsed + 1e-3) break;
        ++next_;
        const float strength = std::clamp(s.amplitude, 0.0f, 1.0f);
        const auto ms = static_cast<Uint32>(std::max(1L, std::lround(s.duration * 1000.0f)));
        if (strength > 0) SDL_HapticRumblePlay(haptic_, strength, ms);
    }
}

}  // namespace engine
