#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Selectable.h"
#include "engine/UiEvent.h"

namespace engine {

class GameObject;
class Text;

// A drop-down: shows the chosen option in captionText; a press opens a list of every option over all the
// other UI, with a transparent blocker behind it that closes the list when pressed anywhere else. Pressing
// an option chooses it, closes the list and calls onValueChanged with its index if the choice changed.
//
// The list is made of ordinary UI objects under the root canvas, named so that tests and backends find
// them: "Dropdown List" (its own canvas, sorting order 30000) holding "Viewport" / "Content" / one
// "Item <i>: <option>" button per option with its "Item Label" text, and "Blocker" (sorting order 29999).
// When the options are taller than listMaxHeight the list scrolls, with the chosen option in view.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Text* captionText = nullptr;
    UiEvent<int> onValueChanged;

    // The list's look. Item height 0: the drop-down's own height; font size 0: the caption's (or 14).
    float itemHeight = 0;
    float listMaxHeight = 600;
    Color listColor = Color::White();
    Color itemColor = Color::White();
    Color chosenItemColor = Color::Hex(0xDDE6F5);
    Color itemTextColor = Color::Black();
    int itemFontSize = 0;

    int value() const { return value_; }
    // Kept within the options; calls onValueChanged when it changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // Shows options[value] in the caption.
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_ != nullptr; }
    // The open list and its blocker (none while closed).
    GameObject* list() const { return list_; }
    GameObject* blocker() const { return blocker_; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The UI system tells of destroyed objects, in case the list went with its canvas.
    void ForgetObject(const GameObject& object);

protected:
    void OnClick() override;

private:
    void ApplyValue(int index, bool notify);

    int value_ = 0;
    GameObject* list_ = nullptr;
    GameObject* blocker_ = nullptr;
};

}  // namespace engine
