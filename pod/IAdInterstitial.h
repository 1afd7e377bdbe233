#pragma once

#include <string>

#include "pod/IDisposable.h"

namespace RookGamePod {

class IAdInterstitial : public virtual IDisposable {
public:
    // Loaded and can be shown now.
    virtual bool isInterstitialAvailable() const = 0;
    virtual void LoadInterstitial() = 0;
    // When none is ready, loads one and shows it as soon as it arrives.
    virtual void ShowInterstitial(const std::string& adPlacement) = 0;
};

}  // namespace RookGamePod
