/*
 * Starts Firebase and makes its analytics and remote config services. Init writes the debug
 * preferences, then runs InitRoutine on the host; this starts the dependency check and waits until
 * the callback sets _initComplete. _inited is set only when the dependencies are available, so a
 * completed start may still have failed.
 */
#include "pod/FirebasePlatform.h"

#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "platform/firebase/FirebaseApp.h"
#include "pod/AnalyticsFirebase.h"
#include "pod/RemoteConfigFirebase.h"

namespace RookGamePod {
namespace {

constexpr const char* kFirebaseDebugKey = "/google/firebase/debug_mode";
constexpr const char* kMeasurementDebugKey = "/google/measurement/debug_mode";

// A platform that nobody shares (a test's own) is used as it is; its owner keeps it alive.
std::shared_ptr<FirebasePlatform> Hold(FirebasePlatform* platform) {
    // The lock gives null when no shared_ptr owns the platform.
    if (auto shared = platform->weak_from_this().lock())
        return shared;
    // The aliasing constructor with an empty owner gives a pointer that owns nothing and never
    // deletes.
    return std::shared_ptr<FirebasePlatform>(std::shared_ptr<FirebasePlatform>(), platform);
}

}  // namespace

engine::Coroutine FirebasePlatform::Init(engine::Component* host, bool isDebug) {
    if (isDebug) {
        engine::Prefs::SetString(kFirebaseDebugKey, "true");
        engine::Prefs::SetString(kMeasurementDebugKey, "true");
    } else {
        engine::Prefs::DeleteKey(kFirebaseDebugKey);
        engine::Prefs::DeleteKey(kMeasurementDebugKey);
    }
    // A repeated call still updates the preferences above but starts no second check.
    if (_initComplete)
        return {};
    return host->StartCoroutine(InitRoutine(Hold(this)));
}

engine::Routine FirebasePlatform::InitRoutine(std::shared_ptr<FirebasePlatform> self) {
    engine::Log::Info("Firebase init started");
    std::weak_ptr<FirebasePlatform> weak = self;
    FirebasePlatform* raw = self.get();
    // A weak_ptr taken from a pointer that owns nothing is expired from the start, which tells the
    // two results of Hold apart.
    const bool shared = !weak.expired();
    firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWith(
            [weak, raw, shared](const engine::Task<firebase::DependencyStatus>& task) {
                FirebasePlatform* platform = shared ? weak.lock().get() : raw;
                if (!platform)
                    return;
                const firebase::DependencyStatus status = task.Result();
                if (status != firebase::DependencyStatus::Available) {
                    engine::Log::Error("Could not resolve all Firebase dependencies: " +
                                       std::string(firebase::DependencyStatusName(status)));
                } else {
                    platform->_inited = true;
                }
                // Set on failure too, because the wait below ends only on this flag.
                platform->_initComplete = true;
            });
    // The coroutine's own self keeps a shared platform alive during the wait, so raw stays valid.
    co_await engine::WaitUntil{[raw] { return raw->_initComplete; }};
}

std::shared_ptr<IAnalytics> FirebasePlatform::InitAnalytics() {
    return std::make_shared<AnalyticsFirebase>();
}

std::shared_ptr<IRemoteConfig> FirebasePlatform::InitRemoteConfig() {
    return std::make_shared<RemoteConfigFirebase>();
}

}  // namespace RookGamePod
