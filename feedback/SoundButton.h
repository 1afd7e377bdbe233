#pragma once

#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/UiEvent.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// The sound on/off toggle: its face follows the profile's setting wherever it is changed.
class SoundButton : public engine::Component {
public:
    engine::Button* btnSound = nullptr;
    engine::Image* btnSoundImage = nullptr;
    engine::SpritePtr soundOnSprite;
    engine::SpritePtr soundOffSprite;

    static constexpr float kOffAlpha = 0.7f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void initSoundStatus();
    void OnSoundStatusChanged(bool isSoundEnabled);
    // The press bound to btnSound.
    void OnSoundButtonPressed();

private:
    engine::UiEvent<>::Id binding_ = 0;
};
