#pragma once

// Stand-in for the ad-mediation SDK: the few engine UI pieces its screens are made of. Everything the SDK
// shows is drawn through the engine's UI, above the game's own canvas, so it works wherever the game's
// screens do.

#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace admediation {

class StandInUi {
public:
    static constexpr engine::Vec2 kReference{1080, 1920};
    static constexpr float kMatch = 0.5f;  // the canvases' width/height match

    // A root canvas drawn above everything of the game, scaled like the game's canvas.
    static engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder);
    static engine::GameObject& MakeRect(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                                        engine::Vec2 position, engine::Vec2 size);
    static engine::Image& MakeImage(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                                    engine::Vec2 position, engine::Vec2 size, engine::Color color,
                                    const std::string& sprite = "");
    static engine::Text& MakeText(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                                  engine::Vec2 position, engine::Vec2 size, const std::string& text, int fontSize,
                                  engine::Color color);
    static engine::Button& MakeButton(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                                      engine::Vec2 position, engine::Vec2 size, const std::string& label,
                                      engine::Color face, std::function<void()> onPress);
};

}  // namespace admediation
