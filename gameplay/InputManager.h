#pragma once

#include "common/Singleton.h"
#include "engine/Routine.h"

namespace engine {
class EventSystem;
}

// The gate that keeps the screens' buttons from reacting twice: an accepted press closes it for a moment and
// switches the UI's event dispatch off meanwhile. Play does not pass through it.
class InputManager : public Singleton<InputManager> {
public:
    static inline bool isTouchAvailable = true;  // button presses are accepted
    engine::EventSystem* eventSystem = nullptr;   // found in the scene when not set

    // Own creation step: no duplicate check. Switches multi-touch off.
    void Awake() override;

    // Whether the gate was open; when it was and disableOnAvailable is set, also closes it for `delay`.
    bool canInput(float delay, bool disableOnAvailable);
    void DisableTouch();
    void DisableTouchForDelay(float delay);
    void EnableTouch();
    engine::Routine EnableTouchAfterDelay(float delay);

private:
    void SetDispatch(bool enabled);
    void RestartReopening(float delay);

    engine::Coroutine reopening_;
};
