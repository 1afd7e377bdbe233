/*
 * Combines the enabled groups from an object up to its root into one alpha or flag. Each query
 * starts from the neutral value, so an object under no group gets 1 or true.
 */
#include "engine/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

namespace {
template <class F>
void ForEachGroup(const GameObject& object, F visit) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            visit(*g);
            // The walk stops only after this object's remaining components, so a second group
            // beside this one still counts.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1;
    // Clamped before multiplying: alphas 2 and 0.5 give 0.5, not 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= Mathf::Clamp01(g.alpha); });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.interactable; });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.blocksRaycasts; });
    return result;
}

}  // namespace engine
