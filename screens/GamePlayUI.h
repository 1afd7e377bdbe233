#pragma once

#include "common/Singleton.h"
#include "common/StaticEvent.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}

class GamePlay;

// Stands between play and the screens: starts a level, records a completed one, announces start, completion
// and failure, takes the rescue decision after a failed throw and brings up the result screens.
class GamePlayUI : public Singleton<GamePlayUI> {
public:
    int currentLevelId = 0;
    engine::Text* txtCurrentLevel = nullptr;
    GamePlay* gamePlay = nullptr;
    bool hasLevelFinished = false;
    bool hasRescueDone = false;
    bool rescuePending = false;  // a strike's rescue offer waits for the player's (or the ad's) answer

    static inline StaticEvent<int> OnLevelStartedEvent;
    static inline StaticEvent<int> OnLevelCompletedEvent;
    static inline StaticEvent<int> OnLevelFailEvent;

    // The level's label here and on the result screens; "{0}" is the level number.
    static constexpr const char* kLevelText = "Level {0}";

    static constexpr int kMaxArrowsForRescue = 5;
    static constexpr float kResultScreenDelay = 0.3f;

    void SetLevel(int levelId);
    void OnLevelStarted(int levelIndex);
    void OnLevelCompleted(int levelIndex, float delay);
    void CheckForRescue(int levelIndex);
    bool CanRescue();
    void OnLevelFail();
    void OnRescueStatusChanged(bool rescueSuccess);
    void ResetGame();
    void HideGameplayHud();

private:
    engine::Routine ShowLevelCompleteScreen(float delay);
    engine::Routine ShowLevelFailScreen();
    engine::Routine ShowRescueScreen();
    void OpenLevelCompleteScreen();
};
