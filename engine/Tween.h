#pragma once

// Tweens: a float (or a Vec3) property of a target, driven from its value at the start to an end value over
// a duration with an ease. They follow the game clock unless told otherwise (time scale 0 freezes them),
// are stepped once per frame after the routines, and die with their target.
//
//   DOLocalMoveY(t, y + 0.1f, 0.1f).OnComplete([&t, y] { DOLocalMoveY(t, y, 0.1f); });  // up, then back
//   DOScale(panel, 1, 0.25f).SetEase(Ease::OutBack);
//   Tweens::To(owner, &image, [&] { return image.fill; }, [&](float v) { image.fill = v; }, 0, 5)
//       .SetEase(Ease::Linear);
//   Tweens::Kill(&image);                                 // every tween of the image
//
// A Tween is a small handle, copied by value. Tween records are pooled: a finished or killed tween's record
// is reused by a later one, and every handle to the old tween then answers IsActive() == false and ignores
// its setters. So a handle can be kept as long as one likes (a field, to stop a fill later) and is never
// left dangling. Steady play allocates nothing: records, their callbacks (std::function with captures of up
// to 16 trivially copyable bytes, e.g. two pointers) and the lists are reused.
//
// The start value is read when the tween starts playing: at its first step after the delay. A completed
// tween sets exactly its end value, then runs its completion step, which may start new tweens on the same
// target (chaining back). Return shortcuts and chained setters by value (Tween, not Tween&).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ease.h"
#include "engine/Engine.h"
#include "engine/Math.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class Tweens;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every second loop runs backwards
};

enum class RotateMode {
    Fast,           // the shortest way to the end angle (never more than 180 degrees)
    FastBeyond360,  // the full difference: 0 to 540 turns one and a half times
};

class Tween {
  public:
    // A handle to nothing: inactive, every operation does nothing.
    Tween() = default;

    Tween SetEase(Ease ease) const;
    // Game (or real) seconds before the tween starts; the start value is read when it ends.
    Tween SetDelay(float seconds) const;
    // Number of cycles in all (1 = play once, -1 = forever).
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // True: real seconds (runs while the time scale is 0). False (the default): game seconds.
    Tween SetUpdate(bool unscaled) const;
    // Runs once when the tween completes (not when it is killed without completing). Replaces an earlier one.
    Tween OnComplete(std::function<void()> step) const;

    // Ends the tween at once. With complete, it first jumps to its end value and runs its completion step.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }
    void Pause() const;
    void Play() const;

    // Alive: created and neither completed nor killed.
    bool IsActive() const;
    // Alive and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    // The target given at creation; null once inactive.
    const void* target() const;
    float duration() const;
    float delay() const;
    Ease ease() const;

    explicit operator bool() const { return IsActive(); }

  private:
    friend class Tweens;
    Tween(Tweens* owner, std::uint32_t index, std::uint32_t generation)
        : owner_(owner), index_(index), generation_(generation) {}

    Tweens* owner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// The tweens of one engine. Reach it with Tweens::Of(engine) or Tweens::current(); the statics To and Kill
// are the usual way in.
class Tweens final : public EngineSystem {
  public:
    explicit Tweens(Engine& engine);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    static Tweens& Of(Engine& engine) { return engine.System<Tweens>(); }
    static Tweens& current() { return Of(Engine::current()); }

    // A tween of a float property. `owner` is the scene object whose destruction kills the tween (it also
    // decides the engine); `target` is what Kill(target) names, usually the component or transform changed.
    static Tween To(GameObject& owner, const void* target, std::function<float()> get, std::function<void(float)> set,
                    float end, float duration);
    // An angle in degrees; RotateMode::Fast turns the shortest way (and lands on exactly `endDegrees`).
    static Tween ToAngle(GameObject& owner, const void* target, std::function<float()> get,
                         std::function<void(float)> set, float endDegrees, float duration, RotateMode mode);
    // The same for a vector property (positions, scale).
    static Tween To(GameObject& owner, const void* target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                    Vec3 end, float duration);

    // Kills every tween of the target in the current engine (a scene object as target also names every tween
    // it owns). With complete, each jumps to its end and runs its completion step. Answers how many.
    static int Kill(const void* target, bool complete = false);
    static bool IsTweening(const void* target);

    int KillTweensOf(const void* target, bool complete = false);
    bool IsTweeningTarget(const void* target) const;
    void KillAll(bool complete = false);
    // Tweens alive now.
    int activeCount() const;
    // Records made so far (alive or waiting for reuse).
    int poolSize() const { return static_cast<int>(records_.size()); }

    void StepTweens(float deltaTime) override;
    // A tween that plays steps every frame; one waiting out its delay is due at its start.
    double SecondsToNextChange(const Clock& clock) const override;
    void OnObjectDestroyed(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;

  private:
    friend class Tween;
    struct Record;
    struct Slot {
        std::uint32_t index;
        std::uint32_t generation;
    };

    Tween Start(GameObject& owner, const void* target, float duration);
    Record* Find(std::uint32_t index, std::uint32_t generation) const;
    double Now(const Record& r) const;
    // Reads the start value (and the shortest-way end of a fast rotation).
    void Begin(Record& r);
    void Apply(Record& r, float progress);
    void Finish(Record& r, bool complete);
    void Release(Record& r);
    void Advance(Record& r);

    Engine& engine_;
    std::vector<std::unique_ptr<Record>> records_;
    std::vector<std::uint32_t> free_;
    std::vector<Slot> active_;  // creation order: the order of steps
    bool compact_ = false;
};

// Transform shortcuts. Each targets the transform, is owned by its scene object and uses the default ease.
Tween DOMove(Transform& transform, Vec3 end, float duration);
Tween DOMoveX(Transform& transform, float end, float duration);
Tween DOMoveY(Transform& transform, float end, float duration);
Tween DOLocalMove(Transform& transform, Vec3 end, float duration);
Tween DOLocalMoveX(Transform& transform, float end, float duration);
Tween DOLocalMoveY(Transform& transform, float end, float duration);
// The world angle in degrees.
Tween DORotate(Transform& transform, float endDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& transform, float endDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Local scale, all three axes.
Tween DOScale(Transform& transform, float uniform, float duration);
Tween DOScale(Transform& transform, Vec3 end, float duration);

}  // namespace engine
