/*
 * Tells which stage a progression record reports; Undefined is its initial value.
 */
#pragma once

namespace RookGamePod {

enum class ProgressionEventStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

}  // namespace RookGamePod
