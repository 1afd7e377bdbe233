#pragma once

#include "platform/haptics/Haptics.h"

namespace engine {

// The haptics package's device in a page: the pattern's segments as the browser's vibration pattern (on and
// off in milliseconds). Browsers vibrate at one strength, so amplitude and frequency only decide whether a
// segment vibrates at all; a page without vibration (most desktops) ignores it.
class WebHapticsDevice final : public haptics::Device {
public:
    void Play(const haptics::Pattern& pattern) override;
    void Stop() override;
};

}  // namespace engine
