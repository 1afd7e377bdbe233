#pragma once

#include <memory>

#include "engine/Template.h"

class ArrowPool;
class BowControl;
class DotRotator;
class GamePlay;

namespace engine {
class CircleCollider2D;
class Engine;
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

// Builds the play field's objects from PlayField's geometry, under the names the game recognises: the
// controller's object "PlayField", the disc's trigger region "DotCircle", the arrows (which name themselves
// "Arrow-OnDot" once they stand in the disc). The scene calls these; tests build their fields with them.
//
// Templates build their copies switched off: whoever creates a copy places it and switches it on, so that
// the copy's creation step already sees where it stands.
class PlayFieldBuilder {
public:
    // Everything BuildPlayField made, for the scene to wire up the rest (the tap hint is a UI text).
    struct Objects {
        engine::GameObject* root = nullptr;
        GamePlay* gamePlay = nullptr;
        DotRotator* dotRotator = nullptr;
        engine::CircleCollider2D* dotCircle = nullptr;
        ArrowPool* arrowPool = nullptr;
        BowControl* bowControl = nullptr;
        engine::TextMesh* txtArrowRemaining = nullptr;
    };

    static constexpr const char* kRootName = "PlayField";  // the HUD screen is the one named "GamePlay"
    static constexpr const char* kDiscName = "DotRotator";
    static constexpr const char* kDotCircleName = "DotCircle";
    static constexpr const char* kOverlayName = "DotOverlay";
    static constexpr const char* kArrowRemainingName = "ArrowRemaining";
    static constexpr const char* kPoolName = "ArrowPool";
    static constexpr const char* kBowName = "Bow";
    static constexpr const char* kArrowName = "Arrow";
    static constexpr const char* kDummyArrowName = "DummyArrow";
    static constexpr const char* kHitAnimationName = "HitAnimation";

    // Sorting orders: arrows under the disc (their tips meet its rim), the flash over it, the count on top.
    static constexpr int kBowOrder = 0;
    static constexpr int kArrowOrder = 1;
    static constexpr int kDiscOrder = 2;
    static constexpr int kOverlayOrder = 3;
    static constexpr int kCountOrder = 4;
    static constexpr int kEffectOrder = 5;

    // An arrow: picture and head collider along its local -y, the Arrow component.
    static std::shared_ptr<engine::Template> ArrowTemplate();
    // The falling arrow and the burst of a failed throw.
    static std::shared_ptr<engine::Template> DummyArrowTemplate();
    static std::shared_ptr<engine::Template> HitAnimationTemplate();

    // The disc at its place under `parent`: picture, overlay (transparent until a hit flashes it) and the
    // "DotCircle" trigger region.
    static DotRotator& BuildDisc(engine::GameObject& parent);
    // The pool's container at its place under `parent`.
    static ArrowPool& BuildArrowPool(engine::GameObject& parent, std::shared_ptr<engine::Template> arrowTemplate);
    // The bow with its two strings, the drawn one shown.
    static BowControl& BuildBow(engine::GameObject& parent);
    // The count of arrows left, in the middle of the disc (it does not turn with it).
    static engine::TextMesh& BuildArrowRemainingText(engine::GameObject& parent);

    // The whole field: "PlayField" at the world origin (under `parent` when given) with the controller, the
    // disc, the count, the pool and the bow, every reference set. The root is switched on at the end when
    // `active`; otherwise the level lifecycle switches it on before the first level.
    static Objects BuildPlayField(engine::Engine& engine, engine::GameObject* parent = nullptr, bool active = true);
};
