#pragma once

#include <memory>

#include "engine/Routine.h"

namespace RookGamePod::Custom {

// Starts the social SDK during the pod's set-up.
class FacebookHandler {
  public:
    // Keeps waiting while the SDK is not initialised; made once and shared by every later Init.
    class WaitInstruction {
      public:
        bool keepWaiting() const;
        // An awaitable for a timed routine: ends on the first frame the SDK is initialised.
        engine::WaitWhile Wait() const;
    };

    static inline std::shared_ptr<WaitInstruction> _waitInstruction;

    // The running initialisation's wait object; null when the SDK was already initialised (a caller that
    // waits on null waits one frame).
    static std::shared_ptr<WaitInstruction> Init();
    static void OnInit();
    static void OnHide(bool isGameShown);
};

}  // namespace RookGamePod::Custom
