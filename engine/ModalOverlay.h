#pragma once

#include <array>
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class Selectable;

// Marks its object as an overlay over the game while it is active in the hierarchy: a full-screen ad, a
// store or consent window, whatever stands between the player and play. Touches that begin meanwhile reach
// the UI (the overlay's own buttons) but not play's reading of touches, and the back key goes to the
// topmost overlay: to `onBack` where the overlay may be closed that way, swallowed where it may not (an
// empty `onBack`), never to the screen beneath. See Input.
//
// The overlay is no part of the game's own UI: when the game has switched the event dispatcher off (its
// input gate closes it for a moment after each press, on the game clock, which stands while an ad is up),
// the overlay takes its touches to its own buttons itself, a press that comes up on the button it went down
// on being a click.
class ModalOverlay : public Component {
public:
    // What the back key does; empty: nothing (the press is swallowed all the same).
    std::function<void()> onBack;
    // Which overlay is on top when several are up; the sorting order of a canvas on the same object when
    // not set.
    std::optional<int> order;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The selectable of this overlay a press at the point goes to, if any.
    Selectable* TargetAt(Vec2 screenPoint) const;
    void DispatchOwnTouches(const Input& input);

    bool added_ = false;
    // Per finger: went down while the event dispatcher was off, on this overlay's selectable (or nothing).
    std::array<bool, Input::kMaxFingers> own_{};
    std::array<Selectable*, Input::kMaxFingers> pressed_{};
};

}  // namespace engine
