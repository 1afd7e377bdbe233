/*
 * Moves values from a start to an end over time, through getter and setter functions. To and
 * ToAngle take a pooled Record from Start and answer a handle, whose methods find the record by
 * index and generation and do nothing once the tween is gone. In StepTweens, Advance turns clock
 * time into progress, Begin reads the start value after the delay, Apply sets the value and Finish
 * ends the tween. Setters and completion steps may start or kill tweens while active_ is being
 * walked, so dead entries stay there until StepTweens clears them out.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <exception>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {
namespace {
// Frame times add up in double; a tween that is due "exactly now" may be a rounding error short.
constexpr double kTimeEpsilon = 1e-6;

void LogTweenError(const char* where, const std::exception* ex) {
    std::string line = std::string("error in tween ") + where;
    if (ex)
        line += std::string(": ") + ex->what();
    Log::Error(line);
}
}  // namespace

// One tween's state, kept in a pool and reused. The pool holds pointers, so a Record& stays valid
// when a setter or completion step starts a tween and records_ grows.
struct Tweens::Record {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;  // handles of generation 0 (default-made) never match
    bool alive = false;
    bool started = false;  // start value read
    bool paused = false;
    bool unscaled = false;
    // Chooses the pair of functions in use: get3 and set3 with whole vectors, or get and set with
    // only the x of from and to.
    bool vector = false;
    bool shortestAngle = false;
    GameObject* owner = nullptr;
    const void* target = nullptr;
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<Vec3()> get3;
    std::function<void(Vec3)> set3;
    std::function<void()> onComplete;
    Vec3 from{};
    Vec3 to{};
    float requestedAngle = 0;  // the end a fast rotation lands on
    float duration = 0;
    float delay = 0;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    double origin = 0;  // clock reading at which the tween's elapsed time is 0
    double pausedElapsed = 0;
};

// ---------------------------------------------------------------- Tween handle

Tween Tween::SetEase(Ease ease) const {
    if (auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr)
        r->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    // Counted from the tween's origin, not from this call; a negative delay becomes 0.
    if (auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr)
        r->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr) {
        // Any negative count becomes -1, which repeats without end; 0 becomes one run.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loopType = type;
    }
    return *this;
}

Tween Tween::SetUpdate(bool unscaled) const {
    if (auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr) {
        if (r->unscaled != unscaled) {
            // Keep the time already run; only the clock it is counted on changes.
            const double elapsed = r->paused ? r->pausedElapsed : owner_->Now(*r) - r->origin;
            r->unscaled = unscaled;
            // With 3 seconds run and the new clock at 20, the origin becomes 17. For a paused
            // tween, Play sets the origin again.
            r->origin = owner_->Now(*r) - elapsed;
        }
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> step) const {
    if (auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr)
        r->onComplete = std::move(step);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr)
        owner_->Finish(*r, complete);
}

void Tween::Pause() const {
    auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr;
    if (!r || r->paused)
        return;
    // Paused at 12 with origin 10, this stores 2; Play at 20 then sets the origin to 18, so the
    // pause does not count.
    r->pausedElapsed = owner_->Now(*r) - r->origin;
    r->paused = true;
}

void Tween::Play() const {
    auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr;
    if (!r || !r->paused)
        return;
    r->origin = owner_->Now(*r) - r->pausedElapsed;
    r->paused = false;
}

bool Tween::IsActive() const {
    return owner_ && owner_->Find(index_, generation_) != nullptr;
}

bool Tween::IsPlaying() const {
    auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr;
    return r && !r->paused;
}

const void* Tween::target() const {
    auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr;
    return r ? r->target : nullptr;
}

float Tween::duration() const {
    auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr;
    return r ? r->duration : 0;
}

float Tween::delay() const {
    auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr;
    return r ? r->delay : 0;
}

Ease Tween::ease() const {
    auto* r = owner_ ? owner_->Find(index_, generation_) : nullptr;
    return r ? r->ease : kDefaultEase;
}

// ---------------------------------------------------------------- Tweens

Tweens::Tweens(Engine& engine) : engine_(engine) {
    records_.reserve(64);
    free_.reserve(64);
    active_.reserve(64);
}

Tweens::~Tweens() = default;

Tweens::Record* Tweens::Find(std::uint32_t index, std::uint32_t generation) const {
    if (index >= records_.size())
        return nullptr;
    // Records are reused, not removed, so an old index still leads to a record; the generation
    // tells whether it still holds the caller's tween.
    Record* r = records_[index].get();
    return r->alive && r->generation == generation ? r : nullptr;
}

double Tweens::Now(const Record& r) const {
    return r.unscaled ? engine_.clock().unscaledTime : engine_.clock().time;
}

Tween Tweens::Start(GameObject& owner, const void* target, float duration) {
    std::uint32_t index;
    // A released slot is taken before the pool grows. The plain fields must be reset below, since
    // the record may carry an earlier tween's values; its functions were already cleared by
    // Release.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.push_back(std::make_unique<Record>());
        records_.back()->index = index;
    }
    Record& r = *records_[index];
    r.alive = true;
    r.started = false;
    r.paused = false;
    r.unscaled = false;
    r.vector = false;
    r.shortestAngle = false;
    r.owner = &owner;
    r.target = target;
    r.from = r.to = Vec3{};
    r.requestedAngle = 0;
    r.duration = duration > 0 ? duration : 0;
    r.delay = 0;
    r.ease = kDefaultEase;
    r.loops = 1;
    r.loopType = LoopType::Restart;
    r.origin = Now(r);
    r.pausedElapsed = 0;
    active_.push_back({index, r.generation});
    return Tween(this, index, r.generation);
}

Tween Tweens::To(GameObject& owner, const void* target, std::function<float()> get, std::function<void(float)> set,
                 float end, float duration) {
    if (!get || !set) {
        Log::Error("a tween needs both a getter and a setter");
        return {};
    }
    Tweens& self = Of(owner.engine());
    Tween tween = self.Start(owner, target, duration);
    // The getter is not called here: Begin reads the start value once the delay is over, so the
    // tween sets out from wherever the value stands by then.
    Record& r = *self.records_[tween.index_];
    r.get = std::move(get);
    r.set = std::move(set);
    r.to = Vec3{end, 0, 0};
    return tween;
}

Tween Tweens::ToAngle(GameObject& owner, const void* target, std::function<float()> get, std::function<void(float)> set,
                      float endDegrees, float duration, RotateMode mode) {
    Tween tween = To(owner, target, std::move(get), std::move(set), endDegrees, duration);
    if (Record* r = tween.owner_ ? tween.owner_->Find(tween.index_, tween.generation_) : nullptr) {
        // In the fast mode Begin replaces the end by an equivalent angle close to the start; in
        // any other the value runs straight to endDegrees, so 0 to 360 is a full turn.
        r->shortestAngle = mode == RotateMode::Fast;
        r->requestedAngle = endDegrees;
    }
    return tween;
}

Tween Tweens::To(GameObject& owner, const void* target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                 Vec3 end, float duration) {
    if (!get || !set) {
        Log::Error("a tween needs both a getter and a setter");
        return {};
    }
    Tweens& self = Of(owner.engine());
    Tween tween = self.Start(owner, target, duration);
    Record& r = *self.records_[tween.index_];
    r.vector = true;
    r.get3 = std::move(get);
    r.set3 = std::move(set);
    r.to = end;
    return tween;
}

int Tweens::Kill(const void* target, bool complete) {
    return current().KillTweensOf(target, complete);
}

bool Tweens::IsTweening(const void* target) {
    return current().IsTweeningTarget(target);
}

int Tweens::KillTweensOf(const void* target, bool complete) {
    if (!target)
        return 0;
    int killed = 0;
    // Completion steps may start tweens on the same target; those are new and live on.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record* r = Find(active_[i].index, active_[i].generation);
        // The owner counts as well, so passing a GameObject ends the tweens it owns, whatever they
        // animate.
        if (!r || (r->target != target && r->owner != target))
            continue;
        ++killed;
        Finish(*r, complete);
    }
    return killed;
}

bool Tweens::IsTweeningTarget(const void* target) const {
    if (!target)
        return false;
    for (const Slot& s : active_) {
        const Record* r = Find(s.index, s.generation);
        if (r && (r->target == target || r->owner == target))
            return true;
    }
    return false;
}

void Tweens::KillAll(bool complete) {
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Record* r = Find(active_[i].index, active_[i].generation))
            Finish(*r, complete);
}

int Tweens::activeCount() const {
    int n = 0;
    // Entries of ended tweens stay in active_ until the next StepTweens, so only those Find still
    // knows are counted.
    for (const Slot& s : active_)
        if (Find(s.index, s.generation))
            ++n;
    return n;
}

void Tweens::Begin(Record& r) {
    r.started = true;
    if (r.vector) {
        r.from = r.get3();
    } else {
        r.from = Vec3{r.get(), 0, 0};
        // From 350 to a requested 10 the short way is 20 degrees on, so the tween runs from 350 to
        // 370; Finish then sets the requested 10.
        if (r.shortestAngle)
            r.to.x = r.from.x + Mathf::DeltaAngle(r.from.x, r.requestedAngle);
    }
}

void Tweens::Apply(Record& r, float progress) {
    // Progress is not clamped, so an ease that goes above 1 overshoots the end: from 10 to 20, a
    // progress of 1.1 gives 21.
    const Vec3 value = r.from + (r.to - r.from) * progress;
    if (r.vector) {
        r.set3(value);
    } else {
        r.set(value.x);
    }
}

void Tweens::Release(Record& r) {
    r.alive = false;
    // Makes this tween's handles and its entry in active_ stale before the slot is reused. On
    // wrapping round, 0 is skipped, as default-made handles carry it.
    if (++r.generation == 0)
        r.generation = 1;
    r.get = nullptr;
    r.set = nullptr;
    r.get3 = nullptr;
    r.set3 = nullptr;
    r.onComplete = nullptr;
    r.owner = nullptr;
    r.target = nullptr;
    free_.push_back(r.index);
    // Nothing is erased from active_ here because a loop may be walking it; StepTweens does that
    // after its own loop.
    compact_ = true;
}

void Tweens::Finish(Record& r, bool complete) {
    const std::uint32_t generation = r.generation;
    if (complete) {
        try {
            // A tween completed before its first step has not read its start value yet, and Apply
            // works from it.
            if (!r.started)
                Begin(r);
            // An even number of yoyo cycles ends where it began.
            const bool backAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
            if (backAtStart) {
                Apply(r, 0);
            } else if (r.shortestAngle) {
                r.set(r.requestedAngle);
            } else {
                Apply(r, 1);
            }
        } catch (const std::exception& ex) {
            LogTweenError("setter", &ex);
        } catch (...) {
            LogTweenError("setter", nullptr);
        }
        // The setter may have killed this very tween.
        if (!r.alive || r.generation != generation)
            return;
    }
    // Taken out before Release clears it and run last, when the handle is already dead and the
    // slot free, so the step can start a new tween on the same target. A setter that threw above
    // is only logged; the step still runs.
    std::function<void()> step = std::move(r.onComplete);
    Release(r);
    if (!complete || !step)
        return;
    try {
        step();
    } catch (const std::exception& ex) {
        LogTweenError("completion step", &ex);
    } catch (...) {
        LogTweenError("completion step", nullptr);
    }
}

// Places one tween by its clock: it waits out the delay, sets an eased value while running and
// calls Finish at the end. A getter or setter that throws in a running step ends the tween without
// its completion step.
void Tweens::Advance(Record& r) {
    const double elapsed = Now(r) - r.origin;
    if (elapsed + kTimeEpsilon < r.delay)
        return;
    const double t = elapsed - r.delay;
    const std::uint32_t generation = r.generation;
    try {
        if (!r.started) {
            Begin(r);
            if (!r.alive || r.generation != generation)
                return;
        }
        // With 3 loops of 2 seconds the end comes at t = 6. An endless tween (-1) ends here only
        // if its duration is 0, which must finish at once because the division below needs a
        // positive duration.
        if (r.duration <= 0 || (r.loops > 0 && t + kTimeEpsilon >= static_cast<double>(r.duration) * r.loops)) {
            Finish(r, true);
            return;
        }
        // With a duration of 2, t = 2.5 is 1.25 cycles: loop 1, progress 0.25. Yoyo runs odd loops
        // backwards, giving 0.75; the ease is applied after that, so the way back retraces the way
        // out.
        const double cycles = t / r.duration;
        const double loop = std::floor(cycles);
        float progress = static_cast<float>(cycles - loop);
        if (r.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0)
            progress = 1 - progress;
        Apply(r, Evaluate(r.ease, progress));
    } catch (const std::exception& ex) {
        LogTweenError("step", &ex);
        if (r.alive && r.generation == generation)
            Finish(r, false);
    } catch (...) {
        LogTweenError("step", nullptr);
        if (r.alive && r.generation == generation)
            Finish(r, false);
    }
}

// Answers the real seconds until some tween needs a step: 0 when one is past its delay, infinity
// when none is due to change. Paused tweens do not count.
double Tweens::SecondsToNextChange(const Clock& clock) const {
    double next = std::numeric_limits<double>::infinity();
    for (const Slot& s : active_) {
        const Record* r = Find(s.index, s.generation);
        if (!r || r->paused) continue;
        // A tween on the game clock stands while the time scale is 0; one waiting out its delay starts then.
        const double scale = r->unscaled ? 1.0 : static_cast<double>(clock.timeScale);
        if (!(scale > 0)) continue;
        const double toStart = r->delay - (Now(*r) - r->origin);
        if (toStart <= kTimeEpsilon) return 0;
        // The delay left is counted on the tween's own clock: 2 game seconds at a time scale of
        // 0.5 take 4 real ones.
        next = std::min(next, toStart / scale);
    }
    return next;
}

void Tweens::StepTweens(float /*deltaTime*/) {
    // The clocks, not the frame's delta, say where a tween stands: no drift, and an end exactly on time.
    // Tweens started by a completion step take their first step next frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, as a setter can start a tween and make active_ move in memory.
        const Slot s = active_[i];
        Record* r = Find(s.index, s.generation);
        if (!r || r->paused)
            continue;
        Advance(*r);
    }
    if (compact_) {
        compact_ = false;
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [&](const Slot& s) { return Find(s.index, s.generation) == nullptr; }),
                      active_.end());
    }
}

// Ends the tweens without their completion steps, because their functions may hold pointers into
// the dying object. A tween that another object owns but that targets one of this object's
// components is left to OnComponentDestroyed.
void Tweens::OnObjectDestroyed(GameObject& object) {
    const void* transform = &object.transform();
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Record* r = Find(active_[i].index, active_[i].generation);
        if (r && (r->owner == &object || r->target == &object || r->target == transform))
            Finish(*r, false);
    }
}

void Tweens::OnComponentDestroyed(Component& component) {
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Record* r = Find(active_[i].index, active_[i].generation);
        if (r && r->target == &component)
            Finish(*r, false);
    }
}

// ---------------------------------------------------------------- transform shortcuts

Tween DOMove(Transform& transform, Vec3 end, float duration) {
    // The shortcuts capture a plain pointer to the transform. Naming it as target, with its object
    // as owner, is what lets OnObjectDestroyed find and end them.
    Transform* t = &transform;
    return Tweens::To(
            transform.gameObject(), t, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, end,
            duration);
}

namespace {
// One axis of the world position; the others stay where they stand when each frame is set.
Tween MoveWorldAxis(Transform& transform, float Vec3::*axis, float end, float duration) {
    Transform* t = &transform;
    return Tweens::To(
            transform.gameObject(), t, [t, axis] { return t->position().*axis; },
            [t, axis](float v) {
                // Read afresh each time, so an x tween and a y tween can run together on one
                // transform.
                Vec3 p = t->position();
                p.*axis = v;
                t->SetPosition(p);
            },
            end, duration);
}
}  // namespace

Tween DOMoveX(Transform& transform, float end, float duration) {
    return MoveWorldAxis(transform, &Vec3::x, end, duration);
}

Tween DOMoveY(Transform& transform, float end, float duration) {
    return MoveWorldAxis(transform, &Vec3::y, end, duration);
}

Tween DOLocalMove(Transform& transform, Vec3 end, float duration) {
    Transform* t = &transform;
    return Tweens::To(
            transform.gameObject(), t, [t] { return t->localPosition; }, [t](Vec3 v) { t->localPosition = v; }, end,
            duration);
}

Tween DOLocalMoveX(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    return Tweens::To(
            transform.gameObject(), t, [t] { return t->localPosition.x; }, [t](float v) { t->localPosition.x = v; },
            end, duration);
}

Tween DOLocalMoveY(Transform& transform, float end, float duration) {
    Transform* t = &transform;
    return Tweens::To(
            transform.gameObject(), t, [t] { return t->localPosition.y; }, [t](float v) { t->localPosition.y = v; },
            end, duration);
}

Tween DORotate(Transform& transform, float endDegrees, float duration, RotateMode mode) {
    // The angle is a world one: SetRotation takes the parents' present angles off in each step, so
    // a parent that turns meanwhile is made up for.
    Transform* t = &transform;
    return Tweens::ToAngle(
            transform.gameObject(), t, [t] { return t->rotation(); }, [t](float v) { t->SetRotation(v); }, endDegrees,
            duration, mode);
}

Tween DOLocalRotate(Transform& transform, float endDegrees, float duration, RotateMode mode) {
    Transform* t = &transform;
    return Tweens::ToAngle(
            transform.gameObject(), t, [t] { return t->localRotation; }, [t](float v) { t->localRotation = v; },
            endDegrees, duration, mode);
}

Tween DOScale(Transform& transform, float uniform, float duration) {
    return DOScale(transform, Vec3{uniform, uniform, uniform}, duration);
}

Tween DOScale(Transform& transform, Vec3 end, float duration) {
    Transform* t = &transform;
    return Tweens::To(
            transform.gameObject(), t, [t] { return t->localScale; }, [t](Vec3 v) { t->localScale = v; }, end,
            duration);
}

}  // namespace engine
