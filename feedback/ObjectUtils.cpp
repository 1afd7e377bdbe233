/*
 * Queues an object's children for destruction; the transform overloads forward to the GameObject
 * one, and null is ignored.
 */
#include "feedback/ObjectUtils.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

void ObjectUtils::ClearAllChild(engine::GameObject* obj) {
    if (!obj || obj->childCount() == 0) return;
    // The upward count relies on destruction being deferred: if children left the list at once,
    // the second of three would be skipped.
    for (int i = 0; i < obj->childCount(); ++i) obj->engine().Destroy(obj->child(i));
}

void ObjectUtils::ClearAllChild(engine::Transform* obj) {
    if (obj) ClearAllChild(&obj->gameObject());
}

void ObjectUtils::ClearAllChild(engine::RectTransform* obj) {
    if (obj) ClearAllChild(&obj->gameObject());
}
