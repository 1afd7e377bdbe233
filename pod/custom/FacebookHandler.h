#pragma once

#include <memory>

#include "engine/Routine.h"

namespace RookGamePod::Custom {

// Starts the social SDK during the pod's set-up.
class FacebookHandler {
  public:
    // Keeps waiting while the SDK is not initialised; made once and shared by every later Init of the same
    // engine.
    class WaitInstruction {
      public:
        // Belongs to the current engine.
        WaitInstruction();
        bool keepWaiting() const;
        // An awaitable for a timed routine: ends on the first frame the SDK is initialised.
        engine::WaitWhile Wait() const;
        // Made under the engine that is current now (and not one that is gone, whose start this was).
        bool ofCurrentEngine() const;

      private:
        std::weak_ptr<const int> engine_;
    };

    // Outlives the engine that made it: Init drops one of an earlier engine, so that a new start (a second
    // scene in the same process) starts the SDK for itself instead of waiting on a start that went with
    // its engine.
    static inline std::shared_ptr<WaitInstruction> _waitInstruction;

    // The running initialisation's wait object; null when the SDK was already initialised (a caller that
    // waits on null waits one frame).
    static std::shared_ptr<WaitInstruction> Init();
    static void OnInit();
    static void OnHide(bool isGameShown);
};

}  // namespace RookGamePod::Custom
