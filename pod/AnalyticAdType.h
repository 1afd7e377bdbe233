/*
 * Numbers the ad formats; an AnalyticAdEvent starts as Unknown.
 */
#pragma once

namespace RookGamePod {

enum class AnalyticAdType { Unknown = 0, Banner = 1, Interstitial = 2, RewardedVideo = 3 };

}  // namespace RookGamePod
