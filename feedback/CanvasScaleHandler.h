#pragma once

#include "engine/Component.h"

// Wide screens (tablets) fit the layout by its height: below an aspect of 1.75 the canvas scaler on the same
// object matches height.
class CanvasScaleHandler : public engine::Component {
public:
    static constexpr float kWideAspect = 1.75f;

    void Awake() override;
};
