#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Transform;
struct Template;
}  // namespace engine

// The scrolling grid of numbered level buttons: completed, current and locked levels look different, the list
// grows past the pack as the player advances, and opening it scrolls the current level's row into view.
class LevelSelection : public engine::Component {
public:
    std::shared_ptr<engine::Template> levelButtonTemplate;
    engine::Transform* levelButtonContainer = nullptr;
    engine::ScrollRect* levelScroll = nullptr;
    engine::RectTransform* levelScrollContent = nullptr;
    engine::SpritePtr levelLockSprite;
    engine::SpritePtr levelUnlockSprite;
    engine::SpritePtr currentLevelSprite;
    bool hasInitialised = false;
    int totalLevels = 240;
    int lastCompletedLevel = 0;
    int currentLevel = 0;
    // Screen pixels kept free at the bottom of the scrolling area for the banner while the player sees ads;
    // none when unset.
    std::function<float()> bannerPixels;

    static constexpr const char* kButtonPrefix = "Level-";
    static constexpr int kButtonsPerRow = 4;
    static constexpr float kRowPitch = 220.0f;
    static constexpr float kScrollMargin = 100.0f;

    void OnEnable() override;

    void PrepareLevelScreen();
    void RefreshLevelSelection();
    int GetMaxLevel(int _lastCompletedLevel) const;
    engine::GameObject* GetLevelButton(int levelIndex);
    engine::Routine SetLevelScroll();

    void OnLevelSelected(engine::GameObject* levelButton);
    void OnBackButtonPressed();

    // A button's name: the prefix and the level, a number of zero or more padded with zeros to at least
    // `minDigits` ("Level-007" at three, "Level-7" at one).
    static std::string ButtonName(int levelIndex, int minDigits = 3);
    // The level a button's name stands for ("Level-37", "Level-241"); 0 when the name carries none.
    static int LevelFromButtonName(const std::string& name);
    // Where the scroll routine puts the content for this many completed levels.
    static float ScrollPositionFor(int levelsCompleted);

private:
    engine::GameObject* CreateButtonFromTemplate(int levelIndex);
    // The scrolling area ends above the banner, or at the screen's bottom once ads are removed.
    void FitAboveBanner();
    void SetLabel(engine::GameObject& button, int levelIndex);
    void ApplyState(engine::GameObject& button, int levelIndex);
    int ProfileTotalLevels() const;
};
