/*
 * Opens and closes screens while keeping UIController's stack of names in step with what is
 * visible. Opening activates the object, moves it above its siblings and pushes its name; closing
 * deactivates it and pops that name. Animated calls scale the body PopBody picks, and every new
 * call first kills the tween running on that body, so the latest request wins.
 */
#include "screens/UIExtentions.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "feedback/ObjectUtils.h"
#include "screens/UIController.h"

using engine::GameObject;

// Only direct children are searched and the first match is taken; a panel nested deeper leaves the
// whole screen as the body.
engine::Transform& UIExtentions::PopBody(GameObject& screen) {
    // A dimmed screen's content is its panel: that grows and shrinks, while the dimmer keeps covering the
    // whole screen (a growing dimmer is a dark box, and two stacked screens two boxes).
    for (int i = 0; i < screen.childCount(); ++i)
        if (screen.child(i).name() == kPanelName) return screen.child(i).transform();
    return screen.transform();
}

void UIExtentions::Activate(GameObject* target, bool doAnimate) {
    if (!target) {
        engine::Log::Error("UIExtentions.Activate: no target");
        return;
    }
    engine::Transform& t = target->transform();
    engine::Transform& body = PopBody(*target);
    // A pop-out still running would close the screen again once it ends.
    const bool interrupted = engine::Tweens::Kill(&body) > 0;
    target->SetActive(true);
    t.SetAsLastSibling();
    UIController::Instance()->Push(target->name());
    if (doAnimate) {
        body.localScale = {kPopScale, kPopScale, kPopScale};
        engine::DOScale(body, 1.0f, kPopDuration).SetEase(engine::Ease::OutBack);
    } else if (interrupted) {
        // The killed tween left the body at some size between 0.25 and 1, so full size is put back
        // by hand.
        body.localScale = engine::Vec3::one();
    }
}

void UIExtentions::Activate(engine::Component* target, bool doAnimate) {
    // A null component is passed on as a null object, so the error is logged in one place.
    Activate(target ? &target->gameObject() : nullptr, doAnimate);
}

void UIExtentions::Deactivate(GameObject* target, bool doAnimate) {
    if (!target) {
        engine::Log::Error("UIExtentions.Deactivate: no target");
        return;
    }
    engine::Transform& body = PopBody(*target);
    engine::Tweens::Kill(&body);
    if (doAnimate) {
        // Until the 0.25 s pop-out ends, the screen stays active and its name stays on the stack,
        // so Peek can still answer it.
        engine::DOScale(body, kPopScale, kPopDuration).SetEase(engine::Ease::InBack).OnComplete([target] {
            target->SetActive(false);
            UIController::Instance()->Pop(target->name());
        });
        return;
    }
    target->SetActive(false);
    UIController::Instance()->Pop(target->name());
}

void UIExtentions::Deactivate(engine::Component* target, bool doAnimate) {
    Deactivate(target ? &target->gameObject() : nullptr, doAnimate);
}

engine::Routine UIExtentions::DisableWindow(GameObject* target) {
    co_await engine::WaitForSeconds{0.3};
    if (!target) co_return;
    target->SetActive(false);
    UIController::Instance()->Pop(target->name());
}

void UIExtentions::ClearAllChild(GameObject* obj) { ObjectUtils::ClearAllChild(obj); }

void UIExtentions::ClearAllChild(engine::Transform* obj) { ObjectUtils::ClearAllChild(obj); }

void UIExtentions::ClearAllChild(engine::RectTransform* obj) { ObjectUtils::ClearAllChild(obj); }
