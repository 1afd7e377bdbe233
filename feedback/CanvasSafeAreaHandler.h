#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

// Screens with an inset at the top (a notch, a camera cut-out) get the scene's offsets on this rect
// transform; other screens keep the layout as it is. A screen that changes decides again.
class CanvasSafeAreaHandler : public engine::Component {
public:
    engine::Vec2 offsetMin{0, 0};
    engine::Vec2 offsetMax{0, 0};

    void Awake() override;
    void Update() override;

private:
    void Apply();

    engine::Vec2 sceneOffsetMin_{0, 0};
    engine::Vec2 sceneOffsetMax_{0, 0};
    std::uint64_t screenSeen_ = 0;
    bool applied_ = false;
};
