/*
 * Plays levels through a PlayRig, one engine frame at a time, and measures how hard their timing
 * is. Before each frame Step may feed a tap, if a copy of the disc's motion run ahead shows the
 * arrow landing clear. The observer callbacks record throws, hits, settles and strikes as flags
 * and counts, and Step turns the flags into an outcome after the frame. The flight time learned
 * from hits feeds back into later predictions, and each tap adds to the bits that End sums into
 * the difficulty.
 */
#include "app/lib/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/lib/PlayRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "gameplay/Arrow.h"
#include "gameplay/BowControl.h"
#include "gameplay/DotRotator.h"
#include "gameplay/PlayField.h"
#include "screens/GamePlayUI.h"

namespace {
// The hit bounces the disc up and back over 0.2 s; an arrow arriving meanwhile would enter a frame late.
constexpr double kBounceSeconds = 0.2;
// How long after a reversal or a speed switch a throw still counts as timed across it.
constexpr int kTimerMemoryFrames = 60;
// A level that has not started this long after Begin never will.
constexpr double kStartTimeout = 5;
// Predicted and actual landing angles agree to float rounding when the model is exact.
constexpr float kAngleTolerance = 0.05f;

// Arrows come in from a fixed direction, so the angle in the disc's own frame is the disc's
// rotation negated: at 30 degrees an arrow lands at 330.
float Landing(float discRotation) { return engine::Mathf::Repeat360(-discRotation); }
}  // namespace

void LevelBot::DiscModel::StepFrame(double realSeconds, float timeScale) {
    // The engine's clock, then DotRotator::Update, in their own arithmetic.
    time += realSeconds * timeScale;
    // Narrowed to float at these exact points because the prediction is later held against the
    // real landing angle within a small tolerance.
    const float deltaTime = static_cast<float>(realSeconds * timeScale);
    const float now = static_cast<float>(time);
    if (isDirectionalChange && now > timeToDirectionChange) {
        // The change comes before the rotation step, so it already acts in this frame. The next
        // one is counted from now, not from the time it was due, so lateness carries over.
        direction = direction == -1 ? 1 : -1;
        timeToDirectionChange = now + timeForDirectionChange;
        ++reversals;
    }
    if (isRotationalSpeedChange && now > timeToRotationalSpeedChange) {
        // Any speed other than levelSpeed goes back to levelSpeed, which makes the two alternate.
        speed = speed == levelSpeed ? levelNewSpeed : levelSpeed;
        timeToRotationalSpeedChange = now + timeForRotationalSpeedChange;
        ++switches;
    }
    rotation = engine::Mathf::Repeat360(rotation + deltaTime * static_cast<float>(direction) * speed);
}

LevelBot::LevelBot(PlayRig& rig) : LevelBot(rig, Settings{}) {}

LevelBot::LevelBot(PlayRig& rig, Settings settings) : rig_(rig), settings_(settings) {
    // Room for the tap times is taken once here; Tap stops storing times when it is full, so the
    // list does not grow during play.
    result_.tapTimes.reserve(kMaxTaps);
    rig_.gamePlay().observer = this;
    GamePlayUI::OnLevelStartedEvent.Add(this, [this](int level) {
        // Ignores another level's start, a repeated one, and one that comes after the attempt has
        // ended.
        if (over_ || started_ || level != level_) return;
        engine::Engine& e = rig_.engine();
        started_ = true;
        startTime_ = e.clock().time;
        startFrame_ = e.clock().frameCount;
        const DotRotator& disc = rig_.disc();
        // The baseline for WatchTimers, so that the level's initial direction and speed do not
        // count as changes.
        seenDirection_ = disc.rotationCurrentDirection;
        seenSpeed_ = disc.rotationalSpeed;
    });
}

LevelBot::~LevelBot() {
    // The handler captures this object, so it must not outlive it. The observer is cleared just
    // when it is still this bot, as another may have taken its place.
    GamePlayUI::OnLevelStartedEvent.Remove(this);
    if (rig_.gamePlay().observer == this) rig_.gamePlay().observer = nullptr;
}

LevelResult LevelBot::Play(int level) {
    Begin(level);
    while (Step()) {
    }
    return result_;
}

void LevelBot::Begin(int level) {
    // The buffer is moved out and back so that its capacity survives the reset of the result.
    std::vector<double> taps = std::move(result_.tapTimes);
    taps.clear();
    result_ = LevelResult{};
    result_.tapTimes = std::move(taps);
    result_.level = level;
    level_ = level;
    started_ = over_ = won_ = struck_ = false;
    inFlight_ = nullptr;
    // Far enough in the past that neither the finger, the bounce nor the timer memory holds at a
    // level's first frames. The learned flight time is not reset, so it serves the following
    // levels too.
    lastTapFrame_ = lastHitFrame_ = -100;
    lastReversalFrame_ = lastSwitchFrame_ = -1000;

    // The previous level's result screen comes first; then the disc is put back to its start.
    rig_.FinishLevel();
    if (settings_.discFromZero) rig_.disc().transform().localRotation = 0;
    // Taken after the previous level is finished, so its result screen does not use up the start
    // timeout.
    beginTime_ = rig_.engine().clock().time;
    rig_.BeginLevel(level);
}

bool LevelBot::Step() {
    if (over_) return false;
    engine::Engine& e = rig_.engine();
    // Decided before the engine steps, so the tap belongs to the frame about to run.
    if (started_ && rig_.gamePlay().isGamePlay) DecideAndTap();
    e.Step();
    if (started_) WatchTimers();

    const double now = e.clock().time;
    // A win is tested first and so outranks a strike or a timeout seen in the same frame.
    if (won_) {
        End("won");
    } else if (struck_) {
        End("struck");
    } else if (started_ && now - startTime_ > settings_.maxLevelSeconds) {
        End("timeout");
    } else if (!started_ && now - beginTime_ > kStartTimeout) {
        End("not started");
    }
    return !over_;
}

void LevelBot::Continue() {
    // Resumes just an attempt that a strike ended. The counts, bits and start time stay, so the
    // result goes on adding up over the whole level.
    if (!over_ || !struck_ || !started_) return;
    over_ = struck_ = false;
    inFlight_ = nullptr;
    result_.outcome = "not over";
}

void LevelBot::End(const char* outcome) {
    over_ = true;
    result_.outcome = outcome;
    result_.won = won_;
    // A level that did not start keeps the default time and frame count. After Continue this runs
    // again and overwrites the figures from the totals rather than adding to them.
    if (started_) {
        const engine::Clock& clock = rig_.engine().clock();
        result_.seconds = clock.time - startTime_;
        result_.frames = static_cast<long>(clock.frameCount - startFrame_);
    }
    result_.difficulty = result_.windowBits + result_.timerBits;
}

void LevelBot::WatchTimers() {
    // Runs after the engine's step and finds changes by comparing with the last values seen,
    // noting the frame for the timer memory in Tap.
    const DotRotator& disc = rig_.disc();
    const std::int64_t frame = rig_.engine().clock().frameCount;
    if (disc.rotationCurrentDirection != seenDirection_) {
        seenDirection_ = disc.rotationCurrentDirection;
        lastReversalFrame_ = frame;
        ++result_.reversals;
    }
    if (disc.rotationalSpeed != seenSpeed_) {
        seenSpeed_ = disc.rotationalSpeed;
        lastSwitchFrame_ = frame;
        ++result_.speedSwitches;
    }
}

LevelBot::DiscModel LevelBot::ReadDisc() const {
    const DotRotator& disc = rig_.disc();
    DiscModel m;
    m.rotation = disc.transform().localRotation;
    m.direction = disc.rotationCurrentDirection;
    m.speed = disc.rotationalSpeed;
    m.isDirectionalChange = disc.isDirectionalChange;
    m.timeForDirectionChange = disc.timeForDirectionChange;
    m.timeToDirectionChange = disc.timeToDirectionChange;
    m.isRotationalSpeedChange = disc.isRotationalSpeedChange;
    m.timeForRotationalSpeedChange = disc.timeForRotationalSpeedChange;
    m.timeToRotationalSpeedChange = disc.timeToRotationalSpeedChange;
    m.levelSpeed = disc.LevelRotationalSpeed;
    m.levelNewSpeed = disc.LevelNewRotationalSpeed;
    // The change times are absolute, so the model needs the clock as well as the disc's state.
    m.time = rig_.engine().clock().time;
    return m;
}

void LevelBot::Predict(int frames) {
    // Works on a copy, leaving the real disc alone. Entry i is the rotation after i + 1 more
    // frames, so an arrow arriving in the n-th frame from now meets entry n - 1.
    DiscModel m = ReadDisc();
    const double real = rig_.frameSeconds();
    const float scale = rig_.engine().clock().timeScale;
    const int n = std::min(frames, static_cast<int>(predicted_.size()));
    for (int i = 0; i < n; ++i) {
        m.StepFrame(real, scale);
        predicted_[static_cast<std::size_t>(i)] = m.rotation;
    }
}

int LevelBot::StandingAngles(std::array<float, kMaxAngles>& out) const {
    const engine::Transform& disc = rig_.disc().transform();
    int count = 0;
    for (int i = 0; i < disc.childCount() && count < kMaxAngles; ++i) {
        const engine::Transform* child = disc.GetChild(i);
        if (!child->gameObject().activeSelf() || !child->gameObject().GetComponent<Arrow>()) continue;
        // The angle is local to the disc, so it stays put while the disc turns and compares
        // directly with Landing.
        out[static_cast<std::size_t>(count++)] = engine::Mathf::Repeat360(child->localRotation);
    }
    return count;
}

bool LevelBot::Clear(float angle, const std::array<float, kMaxAngles>& standing, int count, float separation) const {
    // DeltaAngle goes the short way round, so 359 and 1 are 2 degrees apart. A distance of exactly
    // the separation passes.
    for (int i = 0; i < count; ++i)
        if (std::fabs(engine::Mathf::DeltaAngle(angle, standing[static_cast<std::size_t>(i)])) < separation)
            return false;
    return true;
}

// Keeps the bot from a throw that is clear now but leaves too little space for the arrows still to
// come.
bool LevelBot::LeavesRoom(float angle, const std::array<float, kMaxAngles>& standing, int count, int still) const {
    if (still <= 0) return true;
    if (count + 1 > kMaxAngles) return false;
    std::array<float, kMaxAngles> all = standing;
    all[static_cast<std::size_t>(count)] = angle;
    const int n = count + 1;
    std::sort(all.begin(), all.begin() + n);
    // A gap of g degrees between two arrows takes k more when its k + 1 parts are each at least the
    // clearance wide.
    const float d = settings_.clearance;
    // With a clearance of 10, a gap of 35 holds three parts and so takes 2 more arrows; a gap of 5
    // would give -1, hence the floor at zero.
    const auto room = [d](float gap) { return std::max(0, static_cast<int>(std::floor(gap / d)) - 1); };
    int total = 0;
    for (int i = 0; i + 1 < n; ++i) total += room(all[static_cast<std::size_t>(i + 1)] - all[static_cast<std::size_t>(i)]);
    // The gap across 360 degrees. With a single arrow it is the full circle.
    total += room(all[0] + 360.0f - all[static_cast<std::size_t>(n - 1)]);
    return total >= still;
}

bool LevelBot::ReadyToThrow() const {
    const BowControl& bow = rig_.bow();
    if (bow.arrowsTobeThrown < 1 || !bow.arrowActive || inFlight_) return false;
    const Arrow& onString = *bow.arrowActive;
    if (onString.doThrow || std::fabs(onString.transform().localPosition.y - PlayField::bowArrowLocalY) > 1e-4f)
        return false;  // still moving up onto the string
    const std::int64_t next = rig_.engine().clock().frameCount + 1;
    if (next < lastTapFrame_ + 2) return false;  // the last tap's finger is still down
    // The bounce in whole frames plus two to spare: 12 at 0.02 s a frame.
    const int bounceFrames = static_cast<int>(std::ceil(kBounceSeconds / rig_.frameSeconds())) + 2;
    const int flight = flightKnown_ ? flightFrames_ : 0;
    // It is the arrival that must miss the bounce, not the tap: after a hit at frame 100, with 12
    // bounce frames and a flight of 8, the tap may come from frame 106. An unknown flight counts
    // as 0, the later and more careful choice.
    return next + flight - 1 > lastHitFrame_ + bounceFrames;
}

void LevelBot::DecideAndTap() {
    if (!ReadyToThrow()) return;
    int flight = flightFrames_;
    if (!flightKnown_) {
        // From the geometry: the frames of travel from the string to the disc's centre; the arrow may
        // start moving in the tap's frame or the next.
        const Arrow& onString = *rig_.bow().arrowActive;
        const float distance = rig_.disc().transform().position().y - onString.transform().position().y;
        const float step = static_cast<float>(rig_.gamePlay().arrowThrowSpeed) * static_cast<float>(rig_.frameSeconds());
        // A distance of 3 at 0.4 a frame gives 8 frames.
        flight = std::max(1, static_cast<int>(std::ceil(distance / step)));
    }
    Predict(flight + 1);
    std::array<float, kMaxAngles> standing{};
    const int count = StandingAngles(standing);
    // The arrow on the string is the one about to be thrown, so it is not among those needing room
    // later.
    const int still = rig_.bow().arrowsTobeThrown - 1;
    const int candidates = flightKnown_ ? 1 : 2;
    for (int c = 0; c < candidates; ++c) {
        const float angle = Landing(predicted_[static_cast<std::size_t>(flight - 1 + c)]);
        // Until the flight is known both possible arrival frames must suit. Otherwise no tap is
        // made, and the question comes up again next frame with the disc turned further.
        if (!Clear(angle, standing, count, settings_.clearance) || !LeavesRoom(angle, standing, count, still)) return;
    }
    Tap(flight);
}

void LevelBot::Tap(int flight) {
    engine::Engine& e = rig_.engine();
    const engine::Clock& clock = e.clock();
    e.input().FeedTap(0, {static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2});
    // The coming frame is the one that takes the tap; ReadyToThrow then holds off until two frames
    // after it.
    lastTapFrame_ = clock.frameCount + 1;
    ++result_.taps;
    if (result_.tapTimes.size() < result_.tapTimes.capacity())
        result_.tapTimes.push_back(clock.time + rig_.frameSeconds() * clock.timeScale - startTime_);

    // The landing angle for both possible entry frames, to check the model when the arrow arrives.
    Predict(flight + kWindowFrames);
    predictedFlight_ = flight;
    predictedAngle_[0] = Landing(predicted_[static_cast<std::size_t>(flight - 1)]);
    predictedAngle_[1] = Landing(predicted_[static_cast<std::size_t>(flight)]);

    // The tap window: how many frames in a row, from this one, a tap would still land clear.
    std::array<float, kMaxAngles> standing{};
    const int count = StandingAngles(standing);
    int open = 0;
    // Uses the strike angle, not the wider-purpose clearance of the bot's own choice, so the
    // window measures which taps would get through. It stops at the first blocked frame.
    while (open < kWindowFrames &&
           Clear(Landing(predicted_[static_cast<std::size_t>(flight - 1 + open)]), standing, count, settings_.strikeAngle))
        ++open;
    // At least one frame, which also keeps the division below from meeting zero.
    const double window = std::max(1, open) * rig_.frameSeconds();
    // A shorter window costs more bits: with tau 0.3 and a window of 0.1 s this adds log2(4) = 2.
    result_.windowBits += std::log2(1.0 + settings_.tau / window);
    if (result_.minWindow == 0 || window < result_.minWindow) result_.minWindow = window;

    // Timed across a change: one in the last second, or one due before the arrow lands.
    DiscModel m = ReadDisc();
    for (int i = 0; i < flight; ++i) m.StepFrame(rig_.frameSeconds(), clock.timeScale);
    const std::int64_t frame = clock.frameCount;
    if (m.reversals > 0 || frame - lastReversalFrame_ <= kTimerMemoryFrames) result_.timerBits += 1.0;
    if (m.switches > 0 || frame - lastSwitchFrame_ <= kTimerMemoryFrames) result_.timerBits += 0.5;
}

void LevelBot::OnArrowThrown(Arrow& arrow) {
    if (over_) return;
    ++result_.throws;
    // Blocks further throws until a hit or a strike clears it.
    inFlight_ = &arrow;
    tapFrame_ = rig_.engine().clock().frameCount;
}

void LevelBot::OnArrowHit() {
    if (over_) return;
    ++result_.hits;
    const std::int64_t frame = rig_.engine().clock().frameCount;
    lastHitFrame_ = frame;
    if (!inFlight_) return;
    const int flight = static_cast<int>(frame - tapFrame_);
    const int which = flight - predictedFlight_;
    if (!flightKnown_) {
        // The flight is trusted just when the arrow came in one of the two frames foreseen;
        // otherwise the next tap estimates from the geometry again.
        flightKnown_ = which == 0 || which == 1;
        flightFrames_ = flight;
    } else if (flight != flightFrames_) {
        // Not the flight the bot planned for: learn it, and count the miss.
        flightFrames_ = flight;
        ++result_.predictionMisses;
        inFlight_ = nullptr;
        return;
    }
    // The range test comes first because it guards the index into the two predicted angles.
    if (which < 0 || which > 1 ||
        std::fabs(engine::Mathf::DeltaAngle(predictedAngle_[which], inFlight_->transform().localRotation)) >
            kAngleTolerance)
        ++result_.predictionMisses;
    inFlight_ = nullptr;
}

void LevelBot::OnArrowSettled() {
    if (over_) return;
    ++result_.settles;
    // Won when the last arrow has settled, not when it hits. The flag is read by Step after the
    // frame.
    if (rig_.gamePlay().arrowRemaining <= 0) won_ = true;
}

void LevelBot::OnArrowStruck() {
    if (over_) return;
    ++result_.strikes;
    // Step ends the attempt from this flag; clearing the arrow in flight lets the bot throw again
    // after Continue.
    struck_ = true;
    inFlight_ = nullptr;
}
