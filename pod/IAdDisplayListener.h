#pragma once

#include "pod/AdInfo.h"

namespace RookGamePod {

// A full-screen ad took or released the screen.
class IAdDisplayListener {
public:
    virtual ~IAdDisplayListener() = default;
    virtual void AdDisplayed(const AdInfo& adInfo) = 0;
    virtual void AdHidden(const AdInfo& adInfo) = 0;
};

}  // namespace RookGamePod
