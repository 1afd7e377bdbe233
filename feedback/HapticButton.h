#pragma once

#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/UiEvent.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// The haptics on/off toggle, the twin of the sound toggle.
class HapticButton : public engine::Component {
public:
    engine::Button* btnHaptic = nullptr;
    engine::Image* btnHapticImage = nullptr;
    engine::SpritePtr hapticOnSprite;
    engine::SpritePtr hapticOffSprite;

    static constexpr float kOffAlpha = 0.7f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void initHapticStatus();
    void OnHapticStatusChanged(bool isHapticEnabled);
    // The press bound to btnHaptic.
    void OnHapticButtonPressed();

private:
    engine::UiEvent<>::Id binding_ = 0;
};
