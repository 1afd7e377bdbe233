#pragma once

#include "engine/Rumble.h"

namespace engine {

// The engine's rumble device in a page: the pattern's segments as the browser's vibration pattern (on and
// off in milliseconds). Browsers vibrate at one strength, so amplitude and frequency only decide whether a
// segment vibrates at all; a page without vibration (most desktops) ignores it.
class WebHapticsDevice final : public RumbleDevice {
public:
    void Play(const RumblePattern& pattern) override;
    void Stop() override;
};

}  // namespace engine
