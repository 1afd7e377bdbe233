#pragma once

namespace Brenvik {

enum class AdType { Interstitial = 0, Reward = 1 };

}  // namespace Brenvik
