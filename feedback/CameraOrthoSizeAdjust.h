#pragma once

#include <cstdint>

#include "engine/Component.h"

// Tall screens see more of the world: from an aspect of 1.9 on the camera's orthographic size becomes 5.5.
// A window resized to another shape decides again (back to the scene's size below 1.9).
class CameraOrthoSizeAdjust : public engine::Component {
public:
    float screenAspect = 0;

    static constexpr float kTallAspect = 1.9f;
    static constexpr float kTallOrthoSize = 5.5f;

    void Awake() override;
    void Update() override;

private:
    void Apply();

    float sceneOrthoSize_ = 0;
    std::uint64_t screenSeen_ = 0;
};
