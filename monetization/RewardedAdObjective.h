#pragma once

// What a rewarded ad is shown for; handed to the ad as its reward token and read back when it pays out.
enum class RewardedAdObjective { Level_Rescue = 0, Level_Skip = 1, Unknown = 2 };
