#pragma once

#include "engine/Component.h"

// The falling arrow of a failed throw: tumbles one and a half turns off to the right, then goes.
class DummyArrow : public engine::Component {
public:
    void Awake() override;
    void DestroyThis();

    static constexpr float kTurnDegrees = 540;
    static constexpr float kEndX = 3;
    static constexpr float kTumbleSeconds = 1;
    static constexpr float kLifeSeconds = 2;
};
