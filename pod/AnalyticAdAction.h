/*
 * Numbers the ad moments that an AnalyticAdActionEvent can carry.
 */
#pragma once

namespace RookGamePod {

enum class AnalyticAdAction { Request = 0, Loaded = 1, Show = 2, Clicked = 3, RewardReceived = 4 };

}  // namespace RookGamePod
