/*
 * Opens a list of options on demand as ordinary scene objects and tears it down again. Show builds
 * a blocker and a list under the root canvas; a press on a row goes through SetValue and then
 * Hide, a press on the blocker goes straight to Hide. list_ and blocker_ are both the handles of
 * those objects and the open state, so they must be null whenever the objects are gone. Value
 * changes meet in ApplyValue, which updates the caption before it tells listeners.
 */
#include "engine/Dropdown.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/UiSystem.h"

namespace engine {

// Far above anything the game sorts by, so the open list is on top of every screen.
static constexpr int kBlockerOrder = 29999;
static constexpr int kListOrder = 30000;

void Dropdown::SetValue(int index) { ApplyValue(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { ApplyValue(index, false); }

void Dropdown::ApplyValue(int index, bool notify) {
    if (options.empty()) return;  // nothing to choose
    // With 3 options, -1 becomes 0 and 7 becomes 2. The empty check has to come first: std::clamp
    // needs an upper bound no lower than the lower one, and here it would be -1.
    index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    // Choosing the same index calls no listener but still redraws the caption, since options is
    // public and its text may have been edited.
    if (index == value_) {
        RefreshShownValue();
        return;
    }
    value_ = index;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    // value_ can lie outside the options after ClearOptions or a direct edit of options; the
    // caption is then blank.
    const bool valid = value_ >= 0 && value_ < static_cast<int>(options.size());
    captionText->text = valid ? options[static_cast<std::size_t>(value_)] : std::string();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Listeners are not told of this reset. Options added afterwards make the first of them the
    // current one.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::OnClick() { Show(); }

void Dropdown::Show() {
    // A list that is already open blocks a second one, which would overwrite the only pointers to
    // the first.
    if (list_ || !isActiveAndEnabled() || !IsInteractable()) return;
    RectTransform& self = RectTransform::Of(gameObject());
    Canvas* root = self.rootCanvas();
    if (!root) return;
    Engine& engine = gameObject().engine();
    GameObject& canvasObject = root->gameObject();

    // Behind the list, over everything else: a press anywhere outside the list closes it.
    GameObject& blocker = engine.CreateObject("Blocker", &canvasObject);
    Canvas& blockerCanvas = blocker.AddComponent<Canvas>();
    blockerCanvas.overrideSorting = true;
    blockerCanvas.sortingOrder = kBlockerOrder;
    RectTransform::Of(blocker).Stretch();
    blocker.AddComponent<Image>().color = Color::Clear();
    Button& close = blocker.AddComponent<Button>();
    close.transition = Selectable::Transition::None;
    // The listener holds this, so the blocker must not outlast the drop-down; OnDisable and
    // OnDestroy both call Hide for that reason.
    close.onClick.AddListener([this] { Hide(); });
    blocker_ = &blocker;

    const Rect here = self.canvasRect();
    const Vec2 canvasSize = root->size();
    const float rowHeight = itemHeight > 0 ? itemHeight : std::max(1.0f, self.size().y);
    const float fullHeight = rowHeight * static_cast<float>(options.size());
    // 20 rows of 40 make 800, cut to 600 by the default limit; a limit of 0 or less leaves the
    // full height. The next test then picks the side: y grows upwards, so a 200-high list does not
    // fit under a drop-down whose lower edge is at 100, and opens above only if the canvas has 200
    // left over the upper edge.
    const float listHeight = listMaxHeight > 0 ? std::min(fullHeight, listMaxHeight) : fullHeight;
    // Below the drop-down, unless it only fits above.
    const bool below = here.y - listHeight >= 0 || here.yMax() + listHeight > canvasSize.y;

    GameObject& list = engine.CreateObject("Dropdown List", &canvasObject);
    Canvas& listCanvas = list.AddComponent<Canvas>();
    listCanvas.overrideSorting = true;
    listCanvas.sortingOrder = kListOrder;
    RectTransform& listRect = RectTransform::Of(list);
    listRect.Place({0, 0}, below ? Vec2{0, 1} : Vec2{0, 0}, below ? Vec2{here.x, here.y} : Vec2{here.x, here.yMax()},
                   {here.width, listHeight});
    list.AddComponent<Image>().color = listColor;
    list_ = &list;

    GameObject& viewport = engine.CreateObject("Viewport", &list);
    RectTransform& viewRect = RectTransform::Of(viewport);
    viewRect.Stretch();
    viewport.AddComponent<RectMask2D>();
    GameObject& content = engine.CreateObject("Content", &viewport);
    RectTransform& contentRect = RectTransform::Of(content);
    contentRect.anchorMin = {0, 1};
    contentRect.anchorMax = {1, 1};
    contentRect.pivot = {0.5f, 1};
    // Zero shows the first row; a larger y scrolls down. The end of Show sets it to the chosen
    // row: with 40-high rows, 800 in all and 600 visible, option 3 gives 120, while option 19
    // gives 760, clamped to 200.
    contentRect.anchoredPosition = {0, 0};
    contentRect.sizeDelta = {0, fullHeight};
    ScrollRect& scroll = list.AddComponent<ScrollRect>();
    scroll.content = &contentRect;
    scroll.viewport = &viewRect;
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;

    const int fontSize = itemFontSize > 0 ? itemFontSize : (captionText ? captionText->fontSize : 14);
    for (std::size_t i = 0; i < options.size(); ++i) {
        const int index = static_cast<int>(i);
        GameObject& item = engine.CreateObject("Item " + std::to_string(i) + ": " + options[i], &content);
        RectTransform& itemRect = RectTransform::Of(item);
        itemRect.anchorMin = {0, 1};
        itemRect.anchorMax = {1, 1};
        itemRect.pivot = {0.5f, 1};
        // Rows are placed down from the top edge: with a height of 40, row 3 sits at -120.
        itemRect.anchoredPosition = {0, -rowHeight * static_cast<float>(i)};
        itemRect.sizeDelta = {0, rowHeight};
        item.AddComponent<Image>().color = index == value_ ? chosenItemColor : itemColor;
        Button& choose = item.AddComponent<Button>();
        choose.onClick.AddListener([this, index] {
            // Listeners run while the list is still open. Hide only queues the destroy, so the
            // button that owns this lambda lives until the end of the frame.
            SetValue(index);
            Hide();
        });

        GameObject& label = engine.CreateObject("Item Label", &item);
        RectTransform::Of(label).Stretch({10, 0}, {-10, 0});
        Text& text = label.AddComponent<Text>();
        text.text = options[i];
        text.fontSize = fontSize;
        text.color = itemTextColor;
        text.alignment = TextAnchor::MiddleLeft;
        text.raycastTarget = false;
        if (captionText) {
            text.font = captionText->font;
            text.fontStyle = captionText->fontStyle;
        }
    }
    // The chosen option in view.
    if (fullHeight > listHeight)
        contentRect.anchoredPosition.y = std::clamp(rowHeight * static_cast<float>(value_), 0.0f, fullHeight - listHeight);
}

void Dropdown::Hide() {
    Engine& engine = gameObject().engine();
    // Off at once, so that nothing in the list takes another press this frame; gone at the end of it.
    for (GameObject** part : {&list_, &blocker_}) {
        if (!*part) continue;
        // The member is cleared before SetActive, so whatever that call sets off already finds
        // this part closed.
        GameObject& o = **part;
        *part = nullptr;
        o.SetActive(false);
        engine.Destroy(o);
    }
}

void Dropdown::Awake() { UiSystem::Of(gameObject().engine()).AddDropdown(*this); }

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

// If OnDisable ran just before, Hide finds both pointers null and does nothing.
void Dropdown::OnDestroy() {
    Hide();
    UiSystem::Of(gameObject().engine()).RemoveDropdown(*this);
}

// Compares addresses only. Without it, a list destroyed along with its canvas would leave list_
// dangling: Show would refuse to open and Hide would touch freed memory.
void Dropdown::ForgetObject(const GameObject& object) {
    if (list_ == &object) list_ = nullptr;
    if (blocker_ == &object) blocker_ = nullptr;
}

}  // namespace engine
