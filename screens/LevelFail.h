#pragma once

#include "engine/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// Closes a lost level: the level number, the end-of-level ad, and replay, home and a skip paid for with a
// rewarded ad.
class LevelFail : public engine::Component {
public:
    engine::Text* txtLevel = nullptr;
    engine::Button* btnSkip = nullptr;  // carries a canvas group

    void OnEnable() override;
    void OnDisable() override;

    // The argument is not consulted.
    void SetLevelInfo(int score);

    void OnReplayButtonPressed();
    void OnHomeButtonPressed();
    void OnSkipButtonPressed();
    // The outcome of the level-skip rewarded ad.
    void OnLevelSkipStatusChanged(bool status);
    // No rewarded ad could be shown for the skip: the player is told so, and the screen stays as it is.
    void OnLevelSkipUnavailable();

    static constexpr const char* kNoVideoText = "No video is ready right now. Please try again later.";

private:
    void ShowSkipButton(bool visible);
};
