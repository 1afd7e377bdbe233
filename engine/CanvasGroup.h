#pragma once

#include "engine/Component.h"

namespace engine {

class GameObject;

// Acts on everything under its object: alpha multiplies the drawn colours, interactable false makes every
// button, drop-down and text input below refuse presses (they still catch them, so nothing beneath is
// pressed), blocksRaycasts false lets presses pass through the graphics below as if they were not there.
// Groups nest (alphas multiply) unless a group ignores its parents. A disabled group has no effect.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on this object and above it.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
