#include "screens/EndOfLevelAd.h"

#include "gameplay/GamePlay.h"
#include "monetization/AppLovinAdManager.h"
#include "progress/ProfileManager.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"

namespace {
// Before the first ad of a run, an ad comes at once after this much play or this many counted level ends.
constexpr int kFirstAdPlaySeconds = 9;
constexpr int kFirstAdLevels = 2;
}  // namespace

void TakeEndOfLevelAdDecision(const std::string& placement, bool mayAskForRating) {
    ProfileManager* profile = ProfileManager::Instance();
    AppLovinAdManager* ads = AppLovinAdManager::Instance();
    const int playTime = GamePlay::Instance()->gamePlayTime;

    profile->levelsPlayedThisSession += 1;
    if (ads->firstAdShown ||
        (playTime <= kFirstAdPlaySeconds && profile->levelsPlayedOnAdInterval < kFirstAdLevels)) {
        profile->levelsPlayedOnAdInterval += 1;
        if (mayAskForRating && profile->DoShowReviewPopup(GamePlayUI::Instance()->currentLevelId)) {
            UIController::Instance()->ShowRatePopup();
            return;
        }
        ads->ShowInterstitialOnLevelFinish(placement);
        return;
    }
    ads->ShowInterstitial(placement);
}
