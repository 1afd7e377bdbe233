#pragma once

#include "engine/Component.h"

class Arrow;

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

// The disc: plants a level's starting arrows, turns at the level's speed and direction (reversing and
// switching speed on timers when the level asks), and holds every arrow that reaches it.
class DotRotator : public engine::Component {
public:
    engine::Transform* thisTransform = nullptr;
    bool hasInitialised = false;       // turns only while set
    int rotationCurrentDirection = -1;  // Direction values: -1 clockwise, +1 anticlockwise
    bool isDirectionalChange = false;
    float timeForDirectionChange = 0;
    float timeToDirectionChange = 0;  // game-clock time of the next reversal
    bool isRotationalSpeedChange = false;
    float rotationalSpeed = 0;  // degrees per second
    float timeForRotationalSpeedChange = 0;
    float timeToRotationalSpeedChange = 0;  // game-clock time of the next speed switch
    engine::SpriteRenderer* dotOverlay = nullptr;
    float LevelRotationalSpeed = 0;
    float LevelNewRotationalSpeed = 0;

    void Awake() override;
    void Update() override;

    void PrepareLevel();
    void PrepareInitialDots();
    void StartDotRotation();
    void ResetDotRatator();
    void SetArrowAsChild(Arrow* thisArrow);
    void CheckForDirectionChange();
    void CheckForRotationalSpeedChange();
};
