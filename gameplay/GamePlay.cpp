/*
 * Runs an attempt at a level from layout to completion or strike. StartLevel sets up the counter,
 * disc and bow, and isGamePlay then opens the gate through which Update turns taps into throws.
 * The thrown arrow reports back: ShowArrowHitEffect on entering the disc, then OnArrowThrowSuccess
 * once settled or OnArrowCollided on a strike. arrowRemaining falls only on settling, while the
 * bow keeps its own count of throws. ResetGame empties the field by sending the arrows back to the
 * pool.
 */
#include "gameplay/GamePlay.h"

#include <cstdio>
#include <string>

#include "common/GameTexts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/Trace.h"
#include "engine/Tween.h"
#include "engine/UiDrawList.h"
#include "engine/UiTweens.h"
#include "feedback/AudioController.h"
#include "feedback/UIFeedback.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/BowControl.h"
#include "gameplay/DotRotator.h"
#include "gameplay/Level.h"
#include "gameplay/PlayField.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "screens/GamePlayUI.h"

namespace {
constexpr float kBounceHeight = 0.1f;
constexpr float kBounceHalfSeconds = 0.1f;
constexpr float kOverlayFlashAlpha = 0.3f;
constexpr float kCountPopScale = 1.2f;
constexpr float kCountPopSeconds = 0.2f;
constexpr float kCountBackSeconds = 0.1f;

// Moves a transform's local y up by the bounce and back to `rest`.
void Bounce(engine::Transform& t, float rest) {
    // The way down starts from the completion of the way up, so the two never pull on y together.
    // The callback holds t by reference, so the transform must outlive the first half. A rest of
    // 1.5 goes to 1.6 and back within 0.2 seconds.
    engine::DOLocalMoveY(t, rest + kBounceHeight, kBounceHalfSeconds).OnComplete([&t, rest] {
        engine::DOLocalMoveY(t, rest, kBounceHalfSeconds);
    });
}
}  // namespace

void GamePlay::Awake() {
    Singleton<GamePlay>::Awake();
    resetBuffer_.reserve(2 * (PlayField::maxArrowsAroundDisc + 2));
}

void GamePlay::OnEnable() {
    // Enabling again must not add a second ticker, which would count every second twice.
    if (!IsInvoking("IncreaseTime")) InvokeRepeating("IncreaseTime", [this] { IncreaseTime(); }, 1, 1);
}

void GamePlay::Update() {
    if (!isGamePlay || engine::Input::touchCount() != 1) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Began) return;
    // A tap that lands on something drawn over the field (a button of the top bar, the banner, a panel or a
    // dialog's backdrop) is that thing's, never a throw.
    if (engine::UiDrawList::TopRaycastTarget(gameObject().engine(), touch.position)) return;
    if (bowControl) {
        // Both are read before the call because throwing changes the bow. A tap on an empty bow is
        // then not reported as a throw.
        Arrow* onString = bowControl->arrowActive;
        const int before = bowControl->arrowsTobeThrown;
        bowControl->ThrowArrow();
        if (onString && before >= 1) {
            engine::Trace::Event("throw").Int("level", currentLevelIndex).Int("arrowsLeft", arrowRemaining);
            if (observer) observer->OnArrowThrown(*onString);
        }
    }
    if (helpActive) {
        HideTapToPlay();
        helpActive = false;
    }
}

void GamePlay::ShowArrowRemaining() {
    if (!txtArrowRemaining) return;
    // Short enough for the string's own buffer (a count of three digits in any language's): no allocation per
    // arrow.
    char digits[16];
    GameTexts::WriteNumber(arrowRemaining, digits, sizeof digits);
    txtArrowRemaining->text = digits;
}

void GamePlay::LayOutLevel(int levelIndex, const Level* level) {
    currentLevelIndex = levelIndex;
    currentLevel = level;
    arrowRemaining = level->playingDot;
    ShowArrowRemaining();

    // Where the counter and the disc stand now becomes the height each hit's bounce returns to.
    if (txtArrowRemaining) arrowRemainingOriginalPosition = txtArrowRemaining->transform().localPosition.y;
    if (dotRotator) dotRotatorOriginalPosition = dotRotator->transform().localPosition.y;

    if (dotRotator) {
        dotRotator->PrepareInitialDots();
        dotRotator->StartDotRotation();
    }
    if (bowControl) bowControl->PrepareLevel();
    GamePlayUI::Instance()->OnLevelStarted(levelIndex);
    levelPlayTime = 0;
}

void GamePlay::StartLevel(int levelIndex) {
    const Level* level = GameProgressManager::Instance()->GetLevel(levelIndex);
    if (!level) {
        // Without a record there is nothing to lay out; the field stays as it is.
        engine::Log::Error("GamePlay: no level record for level " + std::to_string(levelIndex));
        return;
    }
    LayOutLevel(levelIndex, level);
    // A start still pending from an earlier level would cut this one's pause short.
    CancelInvoke("StartGamePlay");
    // The disc has already been set turning by the layout, but taps do nothing until this fires.
    Invoke("StartGamePlay", [this] { StartGamePlay(); }, kStartDelay);
}

// Opens play at once, with no pause. Only the address of the record is kept, so the caller must
// keep it alive for as long as currentLevel points to it.
void GamePlay::StartLevel(int levelIndex, const Level& level) {
    LayOutLevel(levelIndex, &level);
    isGamePlay = true;
}

void GamePlay::StartGamePlay() { isGamePlay = true; }

void GamePlay::ResetGame() {
    arrowRemaining = 0;
    arrowSuccessThrownCount = 0;
    ShowArrowRemaining();
    isGamePlay = false;
    // What the level start set going belongs to the attempt being cleared: left running, it would arm play
    // again behind whatever screen comes next.
    CancelInvoke("StartGamePlay");
    if (bowControl) bowControl->CancelInvoke("AddAdditionalArrow");

    // Collected first: returning an arrow to the pool moves it in the tree being walked.
    resetBuffer_.clear();
    gameObject().engine().ForEachObject(
        [this](engine::GameObject& o) {
            if (Arrow* arrow = o.GetComponent<Arrow>()) resetBuffer_.push_back(arrow);
        },
        false);
    for (Arrow* arrow : resetBuffer_) {
        // Clears the flight flags so that a reused arrow does not fly on by itself. An arrow
        // already idle is not queued twice, since CoolDown checks its list.
        arrow->ResetArrow();
        if (arrowPool) arrowPool->CoolDown(arrow);
    }
    resetBuffer_.clear();

    if (dotRotator) dotRotator->hasInitialised = false;
    if (bowControl) {
        // These arrows now belong to the pool, which may hand them out again, so the bow must let
        // go of them.
        bowControl->arrowActive = nullptr;
        bowControl->arrowUpcoming = nullptr;
    }
}

void GamePlay::HideTapToPlay() {
    if (txtTapToPlay && txtTapToPlay->enabled()) txtTapToPlay->SetEnabled(false);
}

void GamePlay::OnArrowCollided() {
    engine::Trace::Event("strike").Int("level", currentLevelIndex).Int("arrowsLeft", arrowRemaining);
    if (observer) observer->OnArrowStruck();
    // Clears isGamePlay, so it comes before the rescue check: a resume made inside that call would
    // otherwise be undone.
    ShowArrowCollideEffect();
    GamePlayUI::Instance()->CheckForRescue(currentLevelIndex);
}

void GamePlay::ShowArrowCollideEffect() {
    // Play is stopped at the end of the first strike, so another one before a resume adds no
    // second sound or falling arrow.
    if (!isGamePlay) return;
    AudioController::Instance()->PlayLevelFailSound();
    engine::Engine& engine = gameObject().engine();
    if (dummyArrow) {
        if (engine::GameObject* made = engine.Instantiate(*dummyArrow, engine::Vec3{0, PlayField::failArrowY, 0}, 0))
            made->SetActive(true);
    }
    if (hitAnimation) {
        if (engine::GameObject* made = engine.Instantiate(*hitAnimation, engine::Vec3{0, 0, 0}, 0))
            made->SetActive(true);
    }
    isGamePlay = false;
}

void GamePlay::OnArrowThrowSuccess() {
    --arrowRemaining;
    ++arrowSuccessThrownCount;
    ShowArrowRemaining();
    if (observer) observer->OnArrowSettled();
    if (arrowRemaining > 0) return;
    // Arrow looks at this flag before reporting a settle, so nothing is counted after the last
    // arrow.
    isGamePlay = false;
    GamePlayUI::Instance()->OnLevelCompleted(currentLevelIndex, kCompleteScreenDelay);
    ShowArrowCountFinishEffect();
    AudioController::Instance()->PlayLevelCompleteSound();
}

// Runs on entry, before the arrow has settled. A strike can still fail it, so the count is left
// alone and arrowsLeft still includes this arrow.
void GamePlay::ShowArrowHitEffect() {
    engine::Trace::Event("hit").Int("level", currentLevelIndex).Int("arrowsLeft", arrowRemaining);
    if (observer) observer->OnArrowHit();
    UIFeedback::Instance()->PlayHapticLight();
    if (txtArrowRemaining) Bounce(txtArrowRemaining->transform(), arrowRemainingOriginalPosition);
    if (dotRotator) {
        Bounce(dotRotator->transform(), dotRotatorOriginalPosition);
        if (engine::SpriteRenderer* overlay = dotRotator->dotOverlay) {
            engine::DOFade(*overlay, kOverlayFlashAlpha, kBounceHalfSeconds).OnComplete([overlay] {
                engine::DOFade(*overlay, 0, kBounceHalfSeconds);
            });
        }
    }
}

void GamePlay::ShowArrowCountFinishEffect() {
    if (!txtArrowRemaining) return;
    engine::Transform& t = txtArrowRemaining->transform();
    engine::DOScale(t, kCountPopScale, kCountPopSeconds).OnComplete([&t] { engine::DOScale(t, 1, kCountBackSeconds); });
}

void GamePlay::ResumeGameWithRescue() {
    isGamePlay = true;
    // The struck throw was spent by the bow but never lowered arrowRemaining. With 3 arrows to
    // place and 2 throws left, this makes it 3 again.
    if (bowControl) ++bowControl->arrowsTobeThrown;
}

void GamePlay::IncreaseTime() {
    // The ticker keeps running while play is stopped; those seconds are simply not counted.
    if (!isGamePlay) return;
    ++gamePlayTime;
    ++levelPlayTime;
}

void GamePlay::ResetTimer() {
    gamePlayTime = 0;
    ProfileManager::Instance()->levelsPlayedOnAdInterval = 0;
}
