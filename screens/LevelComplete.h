#pragma once

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Closes a won level: the level number, the end-of-level ad or rate prompt, and next, home, level selection.
class LevelComplete : public engine::Component {
public:
    engine::Text* txtLevel_NormalMode = nullptr;
    engine::GameObject* normalModeUI = nullptr;
    engine::GameObject* btnNextNormal = nullptr;
    engine::GameObject* btnHomeNormal = nullptr;
    int getCurrentLevelId = 0;  // stored under "levelRewardLevelNumber" by the reward button

    static constexpr float kClearCacheDelay = 0.5f;
    static constexpr float kRewardNextLevelDelay = 1.7f;

    // The argument is not consulted.
    void SetLevelInfo(int arrowsThrown);

    void OnNextButtonPressed();
    void OnHomeButtonPressed();
    void OnSelectLevelButtonPressed();
    void onNormalButtonPressed();
    void OnLevelDooberometerStatusChanged(bool status);

    void StartNextLevel();
    void ClearCache();

private:
    void ClaimReward();
};
