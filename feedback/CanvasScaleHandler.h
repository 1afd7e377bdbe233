#pragma once

#include <cstdint>

#include "engine/Component.h"

// Wide screens (tablets) fit the layout by its height: below an aspect of 1.75 the canvas scaler on the same
// object matches height. A window resized to another shape decides again (back to the scene's match).
class CanvasScaleHandler : public engine::Component {
public:
    static constexpr float kWideAspect = 1.75f;

    void Awake() override;
    void Update() override;

private:
    void Apply();

    float sceneMatch_ = 0;
    std::uint64_t screenSeen_ = 0;
};
