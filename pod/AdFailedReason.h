/*
 * Numbers the reasons that a listener can get with AdFailedShow.
 */
#pragma once

namespace RookGamePod {

enum class AdFailedReason { Offline = 0, NoFill = 1, LoadFailed = 2, Unspecified = 3 };

}  // namespace RookGamePod
