#pragma once

#include <string>

#include "common/Singleton.h"
#include "common/StaticEvent.h"

// The player's settings and standing: sound and haptics switches, the ad-free purchase, whether the player
// has been sent to rate, and counters of the current run. Switch changes are stored at once and announced.
class ProfileManager : public Singleton<ProfileManager> {
public:
    // The new state when switched; false at start when the switch is off (nothing when it is on).
    static inline StaticEvent<bool> OnSoundStatusChangedEvent;
    static inline StaticEvent<bool> OnHapticStatusChangedEvent;

    bool isSoundEnabled = true;
    bool isHapticEnabled = true;
    bool isUserAdFree = false;
    bool isUserNBO = false;
    bool appSubscribedForNBO = true;
    std::string iOSAppId = "648215937";  // not read on Android
    int levelsPlayedThisSession = 0;     // level ends in this run; not stored
    int levelsPlayedOnAdInterval = 0;    // level ends since the ad interval restarted; not stored
    int totalLevels = 240;               // designed levels as the screens count them

    void Start() override;

    void Initialise();
    void InitProfileStatus();
    void ToggleSoundStatus();
    void TogglHapticStatus();
    void SetAppAsAdFree();
    void RevokeAdFreeStatus();
    void SetUserAsNBO();
    bool IsAppAdFree() const { return isUserAdFree || isUserNBO; }
    bool IsNBOUser() const { return isUserNBO; }
    bool DoShowReviewPopup(int levelIndex) const;
    // The levels after which the rate prompt may come (for a player who has not rated yet).
    static bool MayAskForReviewAfter(int levelIndex);
    void NavigateToRateURL();
    void UpdateUIAferRemovingAds();
};
