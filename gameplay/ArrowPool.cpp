#include "gameplay/ArrowPool.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "gameplay/Arrow.h"
#include "gameplay/PlayField.h"

namespace {
// Starting arrows, thrown arrows and the two at the bow of the fullest level, with room to spare: the list
// never reallocates during play.
constexpr std::size_t kReserve = 2 * (PlayField::maxArrowsAroundDisc + 2);
}  // namespace

void ArrowPool::Awake() {
    arrowContainer = &transform();
    arrowPool.reserve(kReserve);
}

Arrow* ArrowPool::GetArrow() {
    if (!arrowPool.empty()) {
        Arrow* oldest = arrowPool.front();
        arrowPool.erase(arrowPool.begin());
        return oldest;
    }
    return SpawnArrow();
}

Arrow* ArrowPool::SpawnArrow() {
    if (!arrowTemplate) {
        engine::Log::Error("ArrowPool has no arrow template to copy");
        return nullptr;
    }
    if (!arrowContainer) arrowContainer = &transform();
    engine::GameObject* made = gameObject().engine().Instantiate(*arrowTemplate, engine::Vec3{0, 0, 0}, 0,
                                                                 &arrowContainer->gameObject());
    if (!made) return nullptr;
    Arrow* arrow = made->GetComponent<Arrow>();
    if (!arrow) {
        engine::Log::Error("ArrowPool's template '" + arrowTemplate->name + "' makes no arrow");
        gameObject().engine().Destroy(*made);
        return nullptr;
    }
    ++spawned_;
    return arrow;
}

void ArrowPool::CoolDown(Arrow* thisArrow) {
    if (!thisArrow) return;
    if (!arrowContainer) arrowContainer = &transform();
    engine::GameObject& object = thisArrow->gameObject();
    object.SetActive(false);
    // A move onto the string still under way must not carry the arrow off once it is reused elsewhere.
    engine::Tweens::Kill(&object.transform());
    // Its own local scale stays as made; position and rotation are set right after.
    object.transform().SetParent(arrowContainer, false);
    object.transform().localPosition = arrowOriginalPostion;
    object.transform().localRotation = 0;
    if (std::find(arrowPool.begin(), arrowPool.end(), thisArrow) == arrowPool.end()) arrowPool.push_back(thisArrow);
}
