#pragma once

#include <memory>

#include "engine/Routine.h"
#include "pod/IAnalytics.h"
#include "pod/IDisposable.h"
#include "pod/IRemoteConfig.h"

namespace engine {
class Component;
}

namespace RookGamePod {

// Prepares Firebase at the start of a set-up: its debug mode, the dependency check, and the two services it
// backs. Made once per set-up and owned through a shared pointer (the check's answer may come after the
// pod has let go of it).
class FirebasePlatform : public virtual IDisposable, public std::enable_shared_from_this<FirebasePlatform> {
  public:
    bool _inited = false;        // the dependencies were found available
    bool _initComplete = false;  // the check has finished, whatever it found

    // Sets or clears Firebase's debug mode, then runs the dependency check as a timed routine on `host`:
    // its handle, or a null handle once the check has finished.
    engine::Coroutine Init(engine::Component* host, bool isDebug);
    // Both are made whether or not the dependencies were found.
    std::shared_ptr<IAnalytics> InitAnalytics();
    std::shared_ptr<IRemoteConfig> InitRemoteConfig();

    void Dispose() override {}

  private:
    static engine::Routine InitRoutine(std::shared_ptr<FirebasePlatform> self);
};

}  // namespace RookGamePod
