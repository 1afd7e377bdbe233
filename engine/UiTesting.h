#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class Engine;
class Selectable;

// The answer of a simulated press: whether it reached the control, and why not.
struct UiPressResult {
    bool pressed = false;
    std::string reason;
    explicit operator bool() const { return pressed; }
};

// Helpers for tests and scripted runs that press the UI through the real event system.
class UiTesting {
public:
    // Finds the active control (button, drop-down, text input) with this object name, checks that a press at
    // the centre of its rectangle would reach it, then taps there and steps two frames (down, up). When the
    // control is missing, inactive, not interactable, off screen, covered or the event system is off, nothing
    // is tapped and the reason says which.
    static UiPressResult Press(Engine& engine, std::string_view objectName, int fingerId = 0);
    static UiPressResult Press(Engine& engine, Selectable& control, int fingerId = 0);
    // Why a press at the control's centre would not reach it (none when it would).
    static std::optional<std::string> WhyNotPressable(Engine& engine, Selectable& control);
    // Where a press on the active control with this object name would land (its centre, in screen
    // pixels); nothing, with the reason in *why, when it would not reach it. Nothing is tapped.
    static std::optional<Vec2> PressPoint(Engine& engine, std::string_view objectName, std::string* why = nullptr);

    // A tap at a screen point: down, one frame, up, one frame.
    static void Tap(Engine& engine, Vec2 screenPoint, int fingerId = 0);
    // A finger down at `from`, moved to `to` in equal steps over `frames` frames, then (with release) lifted.
    static void Drag(Engine& engine, Vec2 from, Vec2 to, int frames, int fingerId = 0, bool release = true);
};

}  // namespace engine
