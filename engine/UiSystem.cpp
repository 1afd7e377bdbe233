#include "engine/UiSystem.h"

#include <algorithm>

#include "engine/Dropdown.h"
#include "engine/EventSystem.h"
#include "engine/GridLayoutGroup.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void Erase(std::vector<T*>& list, const T* item) {
    if (item) list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
// Drops a component from the list of its kind, if it is there. Every entry is of the kind, so comparing each as
// a component finds it without asking the component for its type: a scene's teardown passes every one of its
// components through here, and a dynamic_cast to each kind cost more than the whole rest of it.
template <class T>
void EraseComponent(std::vector<T*>& list, const Component& component) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&component](const T* item) { return static_cast<const Component*>(item) == &component; }),
               list.end());
}
}  // namespace

void UiSystem::AddEventSystem(EventSystem& eventSystem) { AddOnce(eventSystems_, eventSystem); }
void UiSystem::RemoveEventSystem(EventSystem& eventSystem) { Erase(eventSystems_, &eventSystem); }
EventSystem* UiSystem::currentEventSystem() const { return eventSystems_.empty() ? nullptr : eventSystems_.back(); }

void UiSystem::AddScrollRect(ScrollRect& scrollRect) { AddOnce(scrollRects_, scrollRect); }
void UiSystem::RemoveScrollRect(ScrollRect& scrollRect) { Erase(scrollRects_, &scrollRect); }
void UiSystem::AddDropdown(Dropdown& dropdown) { AddOnce(dropdowns_, dropdown); }
void UiSystem::RemoveDropdown(Dropdown& dropdown) { Erase(dropdowns_, &dropdown); }

void UiSystem::AddLayout(GridLayoutGroup& grid) { AddOnce(layouts_, grid); }
void UiSystem::RemoveLayout(GridLayoutGroup& grid) { Erase(layouts_, &grid); }

// Walks a copy because laying out may change the list. Membership is checked before the grid is
// touched, as a pointer in the copy may have gone stale.
void UiSystem::ApplyLayouts() {
    layingOut_.assign(layouts_.begin(), layouts_.end());
    for (GridLayoutGroup* g : layingOut_)
        if (std::find(layouts_.begin(), layouts_.end(), g) != layouts_.end() && g->isActiveAndEnabled()) g->SetLayout();
}

// Also resets the count, so read watchedClicks before watching something else or null.
void UiSystem::Watch(const Selectable* control) {
    watched_ = control;
    watchedClicks_ = 0;
}

void UiSystem::NoteClick(const Selectable& control) {
    if (&control == watched_) ++watchedClicks_;
}

void UiSystem::StepTweens(float /*deltaTime*/) {
    // The UI runs on real seconds. A listener may switch scroll views off while this runs: walk a copy and
    // skip any that left the list.
    ApplyLayouts();
    // The scaled time passed in is ignored, so scroll views keep moving when game time is slowed.
    const float dt = engine_.clock().unscaledDeltaTime;
    stepping_.assign(scrollRects_.begin(), scrollRects_.end());
    for (ScrollRect* s : stepping_) {
        if (std::find(scrollRects_.begin(), scrollRects_.end(), s) == scrollRects_.end()) continue;
        Engine::Guard("ScrollRect", [&] { s->LateStep(dt); });
    }
}

void UiSystem::OnComponentDestroyed(Component& component) {
    EraseComponent(eventSystems_, component);
    EraseComponent(scrollRects_, component);
    EraseComponent(dropdowns_, component);
    EraseComponent(layouts_, component);
    for (EventSystem* es : eventSystems_) es->Forget(component);
    if (watched_ && static_cast<const Component*>(watched_) == &component) watched_ = nullptr;
}

void UiSystem::OnObjectDestroyed(GameObject& object) {
    for (Dropdown* d : dropdowns_) d->ForgetObject(object);
}

}  // namespace engine
