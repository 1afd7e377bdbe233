/*
 * Checks the platform name once, at start, and deactivates its own object on a match.
 */
#include "feedback/DisableOnAndroid.h"

#include "engine/Application.h"
#include "engine/GameObject.h"

void DisableOnAndroid::Start() {
    if (engine::Application::platform() == "Android") gameObject().SetActive(false);
}
