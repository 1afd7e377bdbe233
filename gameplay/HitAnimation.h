#pragma once

#include "engine/Component.h"

// The burst of a failed throw: shrinks to half size while fading out, then goes.
class HitAnimation : public engine::Component {
public:
    void OnEnable() override;

    static constexpr float kEndScale = 0.5f;
    static constexpr float kSeconds = 0.5f;
};
