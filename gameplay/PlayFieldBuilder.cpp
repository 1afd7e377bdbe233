/*
 * Assembles the play field's scene objects from PlayField's geometry: disc, count text, arrow pool
 * and bow, plus templates for the arrow and the two failure effects. BuildPlayField creates a
 * switched-off root, has the Build functions hang their parts under it, then adds GamePlay and
 * hands it the references they returned. The root is switched on only after that wiring, so the
 * order of the steps matters. Positions are local to the parent, and the world heights named below
 * hold for a root at the world origin.
 */
#include "gameplay/PlayFieldBuilder.h"

#include <utility>

#include "engine/CircleCollider2D.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/BowControl.h"
#include "gameplay/DotRotator.h"
#include "gameplay/DummyArrow.h"
#include "gameplay/GamePlay.h"
#include "gameplay/HitAnimation.h"
#include "gameplay/PlayField.h"

namespace {
constexpr float kPixelsPerUnit = 100;
constexpr float kArrowWidth = 0.14f;
constexpr float kBowHeight = 0.5f;
constexpr float kStringWidth = 0.04f;

// With a parent, the object is created in that parent's engine, so a template copy lands where its
// parent lives; only a parentless object falls back on the current engine.
engine::GameObject& MakeObject(const char* name, engine::GameObject* parent, engine::Vec3 localPosition) {
    engine::Engine& engine = parent ? parent->engine() : engine::Engine::current();
    engine::GameObject& o = engine.CreateObject(name, parent);
    o.transform().localPosition = localPosition;
    return o;
}

// The sprite is asked for at worldSize times kPixelsPerUnit and drawn at the same scale, so the
// factor cancels out and the picture measures worldSize: an arrow of 0.14 x 1.2 units becomes 14 x
// 120 pixels. The pivot is a fraction of the picture, and values outside 0 to 1 put the object's
// origin beyond its edge.
engine::SpriteRenderer& AddSprite(engine::GameObject& o, const char* sprite, engine::Vec2 worldSize, engine::Vec2 pivot,
                                  int order, engine::Color color = engine::Color::White()) {
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::Create(sprite, worldSize * kPixelsPerUnit, kPixelsPerUnit, pivot);
    r.sortingOrder = order;
    r.color = color;
    return r;
}

// The arrow picture, tip up, pivoted so that it lies from `tipY` down to tipY - arrowLength below the origin.
engine::Vec2 ArrowPivot(float tipY) { return {0.5f, (PlayField::arrowLength - tipY) / PlayField::arrowLength}; }

// `build` is a plain function pointer, so the lambdas given here cannot capture anything. They
// work from their parent argument and constants alone; whatever differs between copies has to be
// set after a copy is built.
std::shared_ptr<engine::Template> MakeTemplate(const char* name, engine::GameObject* (*build)(engine::GameObject*)) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    t->build = build;
    return t;
}
}  // namespace

// The tip lies 1.25 below the origin, which makes the pivot (1.2 + 1.25) / 1.2 = 2.04, well above
// the picture's top edge. With the origin on the disc's centre, turning the arrow swings it around
// the disc with its tip on the rim.
std::shared_ptr<engine::Template> PlayFieldBuilder::ArrowTemplate() {
    return MakeTemplate(kArrowName, [](engine::GameObject* parent) {
        engine::GameObject& o = MakeObject(kArrowName, parent, {});
        o.SetActive(false);
        AddSprite(o, "Gameplay/Arrow", {kArrowWidth, PlayField::arrowLength}, ArrowPivot(-PlayField::arrowTipDistance),
                  kArrowOrder);
        // The circle has radius 0.188 and its centre 1.438 below the origin, so its top point is
        // at 1.25, exactly the tip. Changing the radius or the offset alone would break both that
        // and the 15 degree strike angle.
        auto& head = o.AddComponent<engine::CircleCollider2D>(PlayField::arrowHeadRadius);
        head.offset = {0, -PlayField::arrowHeadDistance};
        o.AddComponent<Arrow>();
        return &o;
    });
}

// Here the tip is at -0.05 + 0.6 = 0.55 above the origin, a pivot of 0.65 / 1.2 = 0.54. A copy
// placed at failArrowY = -0.3 therefore has its tip at 0.25, the disc's lower rim (1.5 - 1.25),
// and turns about a point near its own middle.
std::shared_ptr<engine::Template> PlayFieldBuilder::DummyArrowTemplate() {
    return MakeTemplate(kDummyArrowName, [](engine::GameObject* parent) {
        engine::GameObject& o = MakeObject(kDummyArrowName, parent, {});
        o.SetActive(false);
        AddSprite(o, "Gameplay/Arrow", {kArrowWidth, PlayField::arrowLength},
                  ArrowPivot(PlayField::failArrowPictureCenter + PlayField::arrowLength / 2), kEffectOrder);
        o.AddComponent<DummyArrow>();
        return &o;
    });
}

std::shared_ptr<engine::Template> PlayFieldBuilder::HitAnimationTemplate() {
    return MakeTemplate(kHitAnimationName, [](engine::GameObject* parent) {
        engine::GameObject& o = MakeObject(kHitAnimationName, parent, {});
        o.SetActive(false);
        // burstRadius is a radius while sprites take full sizes, hence 1.2 units across.
        const float d = 2 * PlayField::burstRadius;
        AddSprite(o, "Gameplay/Burst", {d, d}, {0.5f, 0.5f}, kEffectOrder);
        o.AddComponent<HitAnimation>();
        return &o;
    });
}

// Overlay and trigger region are children of the disc at its origin, so they share its centre and
// follow its movement.
DotRotator& PlayFieldBuilder::BuildDisc(engine::GameObject& parent) {
    engine::GameObject& disc = MakeObject(kDiscName, &parent, {0, PlayField::discCenterY, 0});
    const float d = 2 * PlayField::discRadius;
    AddSprite(disc, "Gameplay/Disc", {d, d}, {0.5f, 0.5f}, kDiscOrder);

    engine::GameObject& overlay = MakeObject(kOverlayName, &disc, {});
    engine::SpriteRenderer& flash =
        AddSprite(overlay, "Gameplay/DiscOverlay", {d, d}, {0.5f, 0.5f}, kOverlayOrder, engine::Color::White().WithAlpha(0));

    // The region has its own object because it is recognised by name. Its radius comes from the
    // arrow head's collider figures, not from discRadius; the two agree at 1.25, as PlayField.h
    // asserts.
    engine::GameObject& region = MakeObject(kDotCircleName, &disc, {});
    auto& trigger = region.AddComponent<engine::CircleCollider2D>(PlayField::dotCircleRadius);
    trigger.isTrigger = true;

    auto& rotator = disc.AddComponent<DotRotator>();
    rotator.thisTransform = &disc.transform();
    rotator.dotOverlay = &flash;
    return rotator;
}

// The container is both the pool component's object and the parent for its arrows. The idle place
// is local to it: 1.5 above -2.8733 gives a world height of about -1.37.
ArrowPool& PlayFieldBuilder::BuildArrowPool(engine::GameObject& parent, std::shared_ptr<engine::Template> arrowTemplate) {
    engine::GameObject& container = MakeObject(kPoolName, &parent, {0, PlayField::arrowPoolY, 0});
    auto& pool = container.AddComponent<ArrowPool>();
    pool.arrowTemplate = std::move(arrowTemplate);
    pool.arrowContainer = &container.transform();
    pool.arrowOriginalPostion = {0, PlayField::idleArrowLocalY, 0};
    return pool;
}

BowControl& PlayFieldBuilder::BuildBow(engine::GameObject& parent) {
    engine::GameObject& bow = MakeObject(kBowName, &parent, {0, PlayField::bowY, 0});
    // Bow and both strings share this width so that their ends meet. The bow's pivot of -0.35 /
    // 0.5 = -0.7 lifts its picture to between 0.35 and 0.85 above the origin, starting at the
    // height of the released string.
    const float width = 2 * PlayField::bowHalfWidth;
    // The limbs bend forward from the string's ends.
    AddSprite(bow, "Gameplay/Bow", {width, kBowHeight}, {0.5f, -PlayField::bowStringDraw / kBowHeight}, kBowOrder);

    engine::GameObject& normal = MakeObject("BowStringNormal", &bow, {0, PlayField::bowStringDraw, 0});
    auto& atRest = AddSprite(normal, "Gameplay/BowStringNormal", {width, kStringWidth}, {0.5f, 0.5f}, kBowOrder);
    // Drawn back to the nock, where the tail of the arrow on the string rests (the bow's origin).
    engine::GameObject& prepared = MakeObject("BowStringPrepared", &bow, {});
    // Pivoted at its bottom edge, the drawn string spans from the nock up to 0.35, where the
    // released string lies.
    auto& drawn =
        AddSprite(prepared, "Gameplay/BowStringPrepared", {width, PlayField::bowStringDraw}, {0.5f, 0.0f}, kBowOrder);
    // Both strings occupy the same bow, so just one renderer may be on at a time; the field starts
    // with the drawn one.
    atRest.SetEnabled(false);

    auto& control = bow.AddComponent<BowControl>();
    control.bowStringNormal = &atRest;
    control.bowStringPrepared = &drawn;
    return control;
}

engine::TextMesh& PlayFieldBuilder::BuildArrowRemainingText(engine::GameObject& parent) {
    engine::GameObject& o = MakeObject(kArrowRemainingName, &parent, {0, PlayField::arrowCountTextY, 0});
    auto& text = o.AddComponent<engine::TextMesh>();
    text.text = "0";
    text.fontSize = 48;
    text.characterSize = 0.1f;
    text.fontStyle = engine::FontStyle::Bold;
    text.anchor = engine::TextAnchor::MiddleCenter;
    text.alignment = engine::TextMesh::Alignment::Center;
    text.color = engine::Color::White();
    text.sortingOrder = kCountOrder;
    return text;
}

PlayFieldBuilder::Objects PlayFieldBuilder::BuildPlayField(engine::Engine& engine, engine::GameObject* parent,
                                                           bool active) {
    Objects made;
    engine::GameObject& root = engine.CreateObject(kRootName, parent);
    // Built switched off so that every component is created with its references already set.
    root.SetActive(false);
    made.root = &root;

    made.dotRotator = &BuildDisc(root);
    // The region is looked up under the disc by the constant BuildDisc named it with. The result
    // is used without a null check, so that child has to stay a child of the disc.
    made.dotCircle = made.dotRotator->gameObject().Find(kDotCircleName)->GetComponent<engine::CircleCollider2D>();
    made.txtArrowRemaining = &BuildArrowRemainingText(root);
    made.arrowPool = &BuildArrowPool(root, ArrowTemplate());
    made.bowControl = &BuildBow(root);

    auto& gamePlay = root.AddComponent<GamePlay>();
    gamePlay.dotRotator = made.dotRotator;
    gamePlay.arrowPool = made.arrowPool;
    gamePlay.bowControl = made.bowControl;
    gamePlay.arrowThrowSpeed = PlayField::arrowThrowSpeed;
    gamePlay.dummyArrow = DummyArrowTemplate();
    gamePlay.hitAnimation = HitAnimationTemplate();
    gamePlay.txtArrowRemaining = made.txtArrowRemaining;
    // These two must match the heights BuildArrowRemainingText and BuildDisc placed their objects
    // at, which is why the same constants are used.
    gamePlay.arrowRemainingOriginalPosition = PlayField::arrowCountTextY;
    gamePlay.dotRotatorOriginalPosition = PlayField::discCenterY;
    made.gamePlay = &gamePlay;

    if (active) root.SetActive(true);
    return made;
}
