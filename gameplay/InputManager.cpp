/*
 * Opens and closes the press gate, keeping isTouchAvailable and the event system's enabled state
 * in step. A timed closing leaves the reopening to a coroutine held in reopening_.
 */
#include "gameplay/InputManager.h"

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"

void InputManager::Awake() {
    RegisterInstance();
    engine::Input::SetMultiTouchEnabled(false);
    if (!eventSystem) eventSystem = gameObject().engine().FindObjectOfType<engine::EventSystem>();
    if (!eventSystem) eventSystem = engine::EventSystem::current();
}

void InputManager::SetDispatch(bool enabled) {
    if (eventSystem) eventSystem->SetEnabled(enabled);
}

void InputManager::RestartReopening(float delay) {
    // The earlier wait is dropped first: closed for 1 second at 0 and again at 0.5, the gate would
    // otherwise open at 1.0 instead of 1.5.
    StopCoroutine(reopening_);
    reopening_ = StartCoroutine(EnableTouchAfterDelay(delay));
}

bool InputManager::canInput(float delay, bool disableOnAvailable) {
    const bool wasAvailable = isTouchAvailable;
    if (wasAvailable && disableOnAvailable) {
        isTouchAvailable = false;
        SetDispatch(false);
        RestartReopening(delay);
    }
    // Answers the state from before the closing, so the press that closes the gate is itself
    // accepted.
    return wasAvailable;
}

void InputManager::DisableTouch() {
    isTouchAvailable = false;
    SetDispatch(false);
    // Closed until EnableTouch: a reopening started by an earlier press must not open it.
    StopCoroutine(reopening_);
}

void InputManager::DisableTouchForDelay(float delay) {
    isTouchAvailable = false;
    SetDispatch(false);
    RestartReopening(delay);
}

void InputManager::EnableTouch() {
    isTouchAvailable = true;
    SetDispatch(true);
}

engine::Routine InputManager::EnableTouchAfterDelay(float delay) {
    co_await engine::WaitForSeconds{delay};
    EnableTouch();
}
