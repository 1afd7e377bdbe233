#pragma once

#include <vector>

#include "engine/Engine.h"

namespace engine {

class Dropdown;
class EventSystem;
class GridLayoutGroup;
class ScrollRect;
class Selectable;

// The UI's part of the frame: lays out grids and moves scroll views after the frame's steps, and keeps the
// UI's references to other components safe when those are destroyed. One per engine (Engine::System<UiSystem>()).
class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    static UiSystem& Of(Engine& engine) { return engine.System<UiSystem>(); }

    void AddEventSystem(EventSystem& eventSystem);
    void RemoveEventSystem(EventSystem& eventSystem);
    // The newest one alive (enabled or not), or none.
    EventSystem* currentEventSystem() const;

    void AddScrollRect(ScrollRect& scrollRect);
    void RemoveScrollRect(ScrollRect& scrollRect);
    void AddDropdown(Dropdown& dropdown);
    void RemoveDropdown(Dropdown& dropdown);
    void AddLayout(GridLayoutGroup& grid);
    void RemoveLayout(GridLayoutGroup& grid);
    // Lays out every enabled grid now (draw lists and hit tests call it first).
    void ApplyLayouts();

    // Counts the clicks one control receives, even if it is destroyed afterwards (a drop-down's option
    // goes once chosen), for helpers that press a control and then ask whether the press arrived.
    void Watch(const Selectable* control);
    int watchedClicks() const { return watchedClicks_; }
    void NoteClick(const Selectable& control);

    void StepTweens(float deltaTime) override;
    void OnComponentDestroyed(Component& component) override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    Engine& engine_;
    std::vector<EventSystem*> eventSystems_;
    std::vector<ScrollRect*> scrollRects_;
    std::vector<Dropdown*> dropdowns_;
    std::vector<GridLayoutGroup*> layouts_;
    // Reused each frame, so that a steady frame allocates nothing.
    std::vector<ScrollRect*> stepping_;
    std::vector<GridLayoutGroup*> layingOut_;
    const Selectable* watched_ = nullptr;
    int watchedClicks_ = 0;
};

}  // namespace engine
