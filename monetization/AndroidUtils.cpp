/*
 * Reaches Android through the player's current activity, fetched anew for each call, and turns a
 * JavaException into a log warning instead of passing it on.
 */
#include "monetization/AndroidUtils.h"

#include "engine/Log.h"
#include "platform/android/AndroidBridge.h"

namespace {
android::JavaObject CurrentActivity() {
    return android::JavaObject::GetStaticObject(android::kPlayerActivityClass, "currentActivity");
}
}  // namespace

bool AndroidUtils::CheckIfAppInstalled(const std::string& packageName) {
    try {
        const android::JavaObject packageManager = CurrentActivity().CallObject("getPackageManager");
        const android::JavaObject launchIntent = packageManager.CallObject("getLaunchIntentForPackage", packageName);
        // Android gives a null intent when the package is absent or has no activity to launch.
        return !launchIntent.isNull();
    } catch (const android::JavaException& error) {
        engine::Log::Warning("AndroidUtils: could not check for " + packageName + ": " + error.what());
        return false;
    }
}

void AndroidUtils::SendAppToBackground() {
    try {
        // The true argument lets the move work even when the activity is not the root of its task.
        CurrentActivity().CallBool("moveTaskToBack", true);
    } catch (const android::JavaException& error) {
        // The game goes on in the foreground.
        engine::Log::Warning(std::string("AndroidUtils: could not move to the background: ") + error.what());
    }
}
