/*
 * Builds the scrolling list of level buttons, keeps it in step with progress and turns a press
 * into starting a level. The container holds the buttons in level order, level n at child n - 1,
 * and most steps here rely on that. The first opening goes through GetLevelButton for each level;
 * later ones use RefreshLevelSelection, which adds or drops buttons and restyles a limited range.
 * Each opening then fits the list above the banner and scrolls it, and a coroutine repeats both
 * after short waits. A press finds its level from the button's name, written by ButtonName and
 * read back by LevelFromButtonName.
 */
#include "screens/LevelSelection.h"

#include <algorithm>
#include <charconv>

#include "common/Extensions.h"
#include "common/GameTexts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "monetization/SDKManager.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "screens/UIController.h"

using engine::GameObject;

void LevelSelection::OnEnable() {
    // Prepared and placed at once: the list's first frames show the buttons as they are and where they stay,
    // not a locked list that changes and jumps a moment later.
    if (hasInitialised) RefreshLevelSelection();
    else PrepareLevelScreen();
    FitAboveBanner();
    if (levelScrollContent)
        levelScrollContent->anchoredPosition = {0, ScrollPositionFor(GameProgressManager::Instance()->GetLevelsCompleted())};
    // The position set above serves the first frames; the routine sets it again after the layout
    // has settled.
    StartCoroutine(SetLevelScroll());
    SDKManager::Instance()->LevelShownGA();
}

void LevelSelection::FitAboveBanner() {
    if (!levelScroll) return;
    const ProfileManager* profile = ProfileManager::Instance();
    const bool banner = bannerPixels && !profile->isUserAdFree && !profile->isUserNBO;
    float space = 0;
    if (banner) {
        // In the list's own canvas units: the banner is sized by the ad network, not by the game's canvas.
        const engine::Canvas* canvas = UIController::Instance()->UICanvas;
        const float scale = canvas ? canvas->scaleFactor() : 1;
        // A banner of 150 pixels at a canvas scale of 1.5 takes 100 units. A scale of zero or less
        // counts as 1, which avoids a division by zero.
        space = bannerPixels() / (scale > 0 ? scale : 1);
    }
    auto* rect = levelScroll->gameObject().GetComponent<engine::RectTransform>();
    // Just the bottom edge moves and the left offset is kept. With no banner the space is 0, which
    // gives the room back.
    if (rect) rect->SetOffsetMin({rect->offsetMin().x, space});
}

int LevelSelection::ProfileTotalLevels() const { return ProfileManager::Instance()->totalLevels; }

void LevelSelection::PrepareLevelScreen() {
    // Opened twice before the first preparation ran: one preparation is enough.
    if (hasInitialised) return;
    // Progress has to be read before the loop, because ApplyState compares each button with
    // currentLevel.
    lastCompletedLevel = GameProgressManager::Instance()->GetLevelsCompleted();
    currentLevel = Extensions::AddSaturated(lastCompletedLevel, 1);
    const int count = GetMaxLevel(lastCompletedLevel);
    // Rising order matters: buttons made from the template join the container one after another
    // and must end up at child n - 1.
    for (int n = 1; n <= count; ++n) GetLevelButton(n);
    hasInitialised = true;
}

int LevelSelection::GetMaxLevel(int _lastCompletedLevel) const {
    // With 237 levels completed and a total of 240, this gives 230 + 20 = 250, which beats the
    // total. With 45 completed it gives 60, and the total of 240 wins.
    int m = Extensions::AddSaturated((_lastCompletedLevel / 10) * 10, 20);
    const int total = ProfileTotalLevels();
    if (m < total) m = total;
    // Fills up the last row of four: 250 leaves 2 over, so it becomes 252. Adding 2 is enough for
    // an even number; a total that wins above has to be even too for the rows to come out whole.
    if ((m & 3) != 0) m = Extensions::AddSaturated(m, 2);
    return m;
}

GameObject* LevelSelection::CreateButtonFromTemplate(int levelIndex) {
    if (!levelButtonTemplate || !levelButtonContainer) return nullptr;
    GameObject* button =
        engine::Engine::current().Instantiate(*levelButtonTemplate, engine::Vec3::zero(), 0,
                                              &levelButtonContainer->gameObject());
    if (!button) return nullptr;
    button->transform().localScale = engine::Vec3::one();
    button->transform().localPosition = engine::Vec3::zero();
    if (auto* rect = button->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, 0};
    button->SetName(ButtonName(levelIndex));
    return button;
}

GameObject* LevelSelection::GetLevelButton(int levelIndex) {
    GameObject* button = nullptr;
    // Levels up to the profile's total use buttons already in the container, and later ones are
    // made from the template. A level below 1, or one with no child to match, gives null.
    const bool fromTemplate = levelIndex > ProfileTotalLevels();
    if (fromTemplate) {
        button = CreateButtonFromTemplate(levelIndex);
    } else if (levelButtonContainer && levelIndex >= 1 && levelIndex <= levelButtonContainer->childCount()) {
        button = &levelButtonContainer->GetChild(levelIndex - 1)->gameObject();
        // These names are not padded, unlike those from the template, but both forms read back as
        // the same number.
        button->SetName(ButtonName(levelIndex, 1));
    }
    if (!button) return nullptr;
    SetLabel(*button, levelIndex);
    ApplyState(*button, levelIndex);
    // Switched on last, once the label and the state are in place.
    if (fromTemplate) button->SetActive(true);
    return button;
}

void LevelSelection::SetLabel(GameObject& button, int levelIndex) {
    // The label is found by position: it has to be the button's first child.
    if (button.childCount() == 0) return;
    if (auto* label = button.child(0).GetComponent<engine::Text>()) label->text = GameTexts::Number(levelIndex);
}

void LevelSelection::ApplyState(GameObject& button, int levelIndex) {
    GameObject* label = button.childCount() > 0 ? &button.child(0) : nullptr;
    auto* face = button.GetComponent<engine::Image>();
    if (levelIndex > currentLevel) {
        // Locked: interactability stays as the scene made it (off).
        if (label) label->SetActive(false);
        if (face) face->sprite = levelLockSprite;
        return;
    }
    if (label) label->SetActive(true);
    if (auto* press = button.GetComponent<engine::Button>()) press->interactable = true;
    // With 36 levels completed, currentLevel is 37: button 36 gets the unlocked sprite and white
    // text, 37 the current sprite and black text, and 38 has already returned above as locked.
    const bool current = levelIndex == currentLevel;
    if (face) face->sprite = current ? currentLevelSprite : levelUnlockSprite;
    if (label)
        if (auto* text = label->GetComponent<engine::Text>())
            text->color = current ? engine::Color::Black() : engine::Color::White();
}

void LevelSelection::RefreshLevelSelection() {
    if (!levelButtonContainer) return;
    // This is the old current level, so it must be taken before lastCompletedLevel is overwritten
    // below.
    int from = Extensions::AddSaturated(lastCompletedLevel, 1);
    // When the list is shorter than that, restyling starts near its end: 10 children and a level
    // of 12 give 8. A very short list can give zero or less, which the last loop raises to 1.
    if (levelButtonContainer->childCount() < from) from = levelButtonContainer->childCount() - 2;

    totalLevels = ProfileTotalLevels();
    lastCompletedLevel = GameProgressManager::Instance()->GetLevelsCompleted();
    currentLevel = Extensions::AddSaturated(lastCompletedLevel, 1);
    const int m = GetMaxLevel(lastCompletedLevel);

    const int k = levelButtonContainer->childCount();
    if (k < m) {
        for (int n = k + 1; n <= m; ++n) {
            GameObject* button = CreateButtonFromTemplate(n);
            // Going on after a failure would put the later levels at the wrong child index.
            if (!button) break;
            // No state is applied here: the last loop styles new buttons up to the current level,
            // and those beyond it keep the template's look.
            SetLabel(*button, n);
            button->SetActive(true);
        }
    } else {
        // Fewer levels than before (progress set back by hand): drop the buttons beyond level m.
        for (int i = k - 1; i >= m; --i)
            engine::Engine::current().Destroy(levelButtonContainer->GetChild(i)->gameObject());
    }

    // Only the buttons between the old and the new current level change state.
    for (int n = std::max(from, 1); n <= currentLevel; ++n)
        if (levelButtonContainer->childCount() >= n) ApplyState(levelButtonContainer->GetChild(n - 1)->gameObject(), n);
}

float LevelSelection::ScrollPositionFor(int levelsCompleted) {
    // The division drops the remainder: 36 completed give 37 / 4 = 9, so 9 * 220 - 440 = 1540,
    // plus the margin 1640. Taking off two rows leaves some earlier levels in view. Up to 10
    // completed the result stays at the margin of 100.
    float s = static_cast<float>(Extensions::AddSaturated(levelsCompleted, 1) / kButtonsPerRow) * kRowPitch - 2 * kRowPitch;
    if (s < 0) s = 0;
    return s + kScrollMargin;
}

engine::Routine LevelSelection::SetLevelScroll() {
    co_await engine::WaitForSeconds{0.1};
    // Again once the screen's own layout helpers have acted (the head moved clear of a notch).
    FitAboveBanner();
    const float y = ScrollPositionFor(GameProgressManager::Instance()->GetLevelsCompleted());
    co_await engine::WaitForSeconds{0.2};
    // Written again after the second wait, so that a layout change in between does not leave the
    // list elsewhere.
    if (levelScrollContent) levelScrollContent->anchoredPosition = {0, y};
    co_await engine::WaitForSeconds{0.2};
    // Enabled last, about half a second after opening, when the final position has been in place
    // for 0.2 seconds.
    if (levelScroll) levelScroll->SetEnabled(true);
}

std::string LevelSelection::ButtonName(int levelIndex, int minDigits) {
    // No formatting machinery: "Level-" and up to nine digits fit in the string's own buffer.
    char digits[16];
    // std::to_chars writes no terminating zero, so the length comes from the end pointer. Sixteen
    // characters hold any 32-bit int with its sign.
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, levelIndex);
    const std::size_t length = ec == std::errc() ? static_cast<std::size_t>(end - digits) : 0;
    std::string name(kButtonPrefix);
    // Level 7 at three digits gets two zeros, and 241 gets none. Negative numbers are not padded,
    // as the zeros would land before the sign.
    if (levelIndex >= 0 && static_cast<int>(length) < minDigits) name.append(minDigits - length, '0');
    name.append(digits, length);
    return name;
}

int LevelSelection::LevelFromButtonName(const std::string& name) {
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) return 0;
    // The number ends at a second dash if there is one, so "Level-37-x" still gives 37. In
    // "Level--5" the span is empty, so a negative level reads as 0.
    std::size_t end = name.find('-', dash + 1);
    if (end == std::string::npos) end = name.size();
    const char* first = name.data() + dash + 1;
    const char* last = name.data() + end;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole span must be a number: "Level-3a" gives 0, as does a value too large for int.
    // Leading zeros are fine, so "Level-007" gives 7.
    if (ec != std::errc() || ptr != last || first == last) return 0;
    return value;
}

void LevelSelection::OnLevelSelected(GameObject* levelButton) {
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    // The effect plays before the name is read, so a button without a valid level still reacts to
    // the press but opens nothing.
    UIFeedback::Instance()->PerformButtonPressEffect();
    const int levelIndex = levelButton ? LevelFromButtonName(levelButton->name()) : 0;
    // A name without a level number would start a level that does not exist.
    if (levelIndex < 1) return;
    UIController::Instance()->OpenGamePlayFromLevelSelection(levelIndex);
}

void LevelSelection::OnBackButtonPressed() {
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    UIFeedback::Instance()->PerformButtonPressEffect();
    UIController::Instance()->OpenHomeScreenFromLevelSelect();
}
