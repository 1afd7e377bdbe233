#pragma once

#include <any>
#include <functional>
#include <string>

#include "pod/IDisposable.h"

namespace RookGamePod {

class IAdRewarded : public virtual IDisposable {
public:
    using RewardCallback = std::function<void(const std::any& reward)>;

    virtual bool isRewardedAvailable() const = 0;
    virtual void LoadRewarded() = 0;
    // When the user earns the reward, onComplete is called once with the very reward that was passed in.
    virtual void ShowRewardedAd(std::any reward, RewardCallback onComplete, const std::string& placement) = 0;
};

}  // namespace RookGamePod
