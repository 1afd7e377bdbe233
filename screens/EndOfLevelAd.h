#pragma once

#include <string>

// The ad decision both result screens take once they are filled: an interstitial now (before the first ad
// of the run, once play has gone on long enough), a paced one, or on the level-complete screen the rate
// prompt at its levels.
void TakeEndOfLevelAdDecision(const std::string& placement, bool mayAskForRating);
