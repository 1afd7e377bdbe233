#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "pod/IConfigReader.h"
#include "pod/RookGamePod.h"

// The remote-settings bootstrap: records the first installed version and reports it, registers the
// defaults with the pod's remote configuration, fetches, and applies what came to the ad pacing. It runs
// once per launch, when the pod's set-up has raised remoteConfigReady (the scene binds it).
class FirebaseController : public engine::Component {
  public:
    static constexpr const char* kFirstInstalledVersionKey = "first_installed_version";
    static constexpr const char* kIntAdDelayKey = "int_ad_delay";
    static constexpr const char* kAppOpenAdDelayKey = "app_open_ad_delay";
    // Players who ran a version from before the first-version key was kept.
    static constexpr const char* kVersionBeforeTheKey = "1.31";

    RookGamePod::RookGamePod* rookGamePod = nullptr;
    static inline FirebaseController* Instance = nullptr;

    ~FirebaseController() override;
    void Awake() override;
    void OnDestroy() override;

    // Fire and forget: the version steps at once, the defaults and the fetch half a second later.
    void InitializeFirebaseRemoteConfig();
    // A null reader (no fresh values) changes nothing.
    void OnFetchComplete(RookGamePod::IConfigReader* reader);

  private:
    engine::Routine FetchLater();
    RookGamePod::RookGamePod* Pod() const;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a late fetch answer finds it gone
};
