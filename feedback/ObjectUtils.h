#pragma once

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

// Destroys every child of an object (at the end of the frame; until then they are still counted).
class ObjectUtils {
public:
    static void ClearAllChild(engine::GameObject* obj);
    static void ClearAllChild(engine::Transform* obj);
    static void ClearAllChild(engine::RectTransform* obj);
};
