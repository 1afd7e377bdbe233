#pragma once

#include <memory>
#include <vector>

#include "common/Singleton.h"
#include "engine/Template.h"

class Arrow;
class ArrowPool;
class BowControl;
class DotRotator;
struct Level;

namespace engine {
class Text;
class TextMesh;
}  // namespace engine

// Runs one level of play: lays out the disc and the bow, lets taps throw after a short pause, counts the
// arrows still to place, completes the level on the last one and stops play when a throw strikes an arrow
// standing in the disc, handing the decision to the level lifecycle. Also keeps the two clocks of seconds
// in play that the ad rules read.
class GamePlay : public Singleton<GamePlay> {
public:
    DotRotator* dotRotator = nullptr;
    ArrowPool* arrowPool = nullptr;
    BowControl* bowControl = nullptr;
    const Level* currentLevel = nullptr;  // the level pack's own record; never written to
    int arrowThrowSpeed = 25;             // world units per second
    std::shared_ptr<engine::Template> dummyArrow;
    std::shared_ptr<engine::Template> hitAnimation;
    engine::TextMesh* txtArrowRemaining = nullptr;
    engine::Text* txtTapToPlay = nullptr;
    int currentLevelIndex = 0;
    float arrowRemainingOriginalPosition = 1.45f;
    float dotRotatorOriginalPosition = 1.5f;
    bool isGamePlay = false;
    int gamePlayTime = 0;   // seconds of play since the last ResetTimer, across levels
    int levelPlayTime = 0;  // seconds of play in this level
    int arrowRemaining = 0;
    int arrowSuccessThrownCount = 0;
    bool helpActive = true;  // until the first throw of this run

    // Told of each throw, hit, settle and strike as it happens, for tools and tests that watch play from
    // outside. Not owned; none by default. Calls must not allocate: they run inside steady play.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void OnArrowThrown(Arrow& /*arrow*/) {}  // the arrow has just left the string
        virtual void OnArrowHit() {}                     // an arrow has just entered the disc
        virtual void OnArrowSettled() {}                 // counted; arrowRemaining already lowered
        virtual void OnArrowStruck() {}                  // a thrown arrow touched one standing in the disc
    };
    Observer* observer = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void StartLevel(int levelIndex);
    void StartLevel(int levelIndex, const Level& level);
    void StartGamePlay();
    void ResetGame();
    void HideTapToPlay();
    void OnArrowCollided();
    void ShowArrowCollideEffect();
    void OnArrowThrowSuccess();
    void ShowArrowHitEffect();
    void ShowArrowCountFinishEffect();
    void ResumeGameWithRescue();
    void IncreaseTime();
    void ResetTimer();

    static constexpr float kStartDelay = 0.3f;
    static constexpr float kCompleteScreenDelay = 0.3f;

private:
    // Steps 1 to 7 of a level start, with the record already chosen.
    void LayOutLevel(int levelIndex, const Level* level);
    void ShowArrowRemaining();

    std::vector<Arrow*> resetBuffer_;  // reused by ResetGame
};
