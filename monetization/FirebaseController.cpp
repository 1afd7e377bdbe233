/*
 * Records which version the player first installed, reports it to the pod, then fetches remote ad
 * delays. Fetched numbers are written to the preferences for later launches, and the interstitial
 * delay also goes straight to a live AppLovinAdManager. Because the answer may arrive after this
 * component is gone, a shared flag guards the callback.
 */
#include "monetization/FirebaseController.h"

#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "monetization/AppLovinAdManager.h"
#include "pod/UserPropertyEvent.h"

FirebaseController::~FirebaseController() {
    *alive_ = false;
}

void FirebaseController::Awake() {
    Instance = this;
}

void FirebaseController::OnDestroy() {
    *alive_ = false;
    // Another controller may have taken the slot since; only the owner clears it.
    if (Instance == this)
        Instance = nullptr;
}

RookGamePod::RookGamePod* FirebaseController::Pod() const {
    return rookGamePod ? rookGamePod : RookGamePod::RookGamePod::instance();
}

void FirebaseController::InitializeFirebaseRemoteConfig() {
    // Written once. A stored interstitial delay without this key marks a player from before the
    // key existed, recorded as "1.31"; otherwise the running version is used. This must come
    // before a fetch stores that delay, or a new player would look like an old one.
    if (!engine::Prefs::HasKey(kFirstInstalledVersionKey)) {
        engine::Prefs::SetString(kFirstInstalledVersionKey, engine::Prefs::HasKey(kIntAdDelayKey)
                                                                    ? std::string(kVersionBeforeTheKey)
                                                                    : engine::Application::version());
    }
    RookGamePod::UserPropertyEvent property;
    property.name = kFirstInstalledVersionKey;
    property.property = engine::Prefs::GetString(kFirstInstalledVersionKey, "1.44");
    RookGamePod::RookGamePod* pod = Pod();
    if (pod)
        pod->SendProperty(property);
    if (!pod || !pod->remoteConfig())
        return;  // the stored values of earlier launches stay in force
    StartCoroutine(FetchLater());
}

engine::Routine FirebaseController::FetchLater() {
    co_await engine::WaitForSecondsRealtime{0.5};
    // Looked up again, since the pod may have changed or gone during the wait.
    RookGamePod::RookGamePod* pod = Pod();
    RookGamePod::IRemoteConfig* config = pod ? pod->remoteConfig() : nullptr;
    if (!config)
        co_return;
    config->SetDefaults({{kIntAdDelayKey, 10}, {kAppOpenAdDelayKey, 60}});
    // The callback holds its own share of the flag, so testing it is valid even after the
    // controller is destroyed; the test must precede any use of this.
    config->Fetch([this, alive = alive_](RookGamePod::IConfigReader* reader) {
        if (*alive)
            OnFetchComplete(reader);
    });
}

void FirebaseController::OnFetchComplete(RookGamePod::IConfigReader* reader) {
    if (!reader)
        return;
    const int interstitialDelay = reader->GetInt(kIntAdDelayKey);
    if (AppLovinAdManager* ads = AppLovinAdManager::InstanceIfAny())
        ads->maxAdDelay = interstitialDelay;
    engine::Prefs::SetInt(kIntAdDelayKey, interstitialDelay);
    engine::Log::Dev("Interstitial ad delay :: " + std::to_string(interstitialDelay));
    const int appOpenDelay = reader->GetInt(kAppOpenAdDelayKey);
    // Only stored: AppLovinAdManager reads this key at each return from the background.
    engine::Prefs::SetInt(kAppOpenAdDelayKey, appOpenDelay);
    engine::Log::Dev("App Open ad delay :: " + std::to_string(appOpenDelay));
}
