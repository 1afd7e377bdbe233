#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/GamePlay.h"

class Arrow;
class PlayRig;

// What the bot did in one level, and how hard the level was for it.
struct LevelResult {
    int level = 0;
    bool won = false;
    std::string outcome = "not started";  // "won", "struck", "timeout", "not started"
    int taps = 0;
    int throws = 0;
    int hits = 0;
    int settles = 0;
    int strikes = 0;
    double seconds = 0;  // game seconds from the level's start to its end
    long frames = 0;     // frames from the level's start to its end
    // Difficulty: the sum over the level's throws of log2(1 + tau / w), w the seconds during which a tap
    // would still land clear of every standing arrow (from the bot's tap on, at most 1 s; tau = 0.2 s, how
    // closely a player can time a tap), plus 1 for each throw made within a second after a reversal (or
    // whose flight a reversal interrupts) and 0.5 likewise for a speed switch. Narrow gaps, a fast disc,
    // many arrows and timers all raise it.
    double difficulty = 0;
    double windowBits = 0;  // the log2 part of difficulty
    double timerBits = 0;   // the reversal and speed-switch part
    double minWindow = 0;   // the narrowest tap window of the level, seconds
    int reversals = 0;      // during play
    int speedSwitches = 0;  // during play
    // Throws whose landing angle (or entry frame) differed from the bot's prediction; 0 when the bot's
    // model of the disc and the flight is exact.
    int predictionMisses = 0;
    // Seconds after the level's start. On a fresh rig `levels play N --taps` replays them exactly; on a
    // rig that has played for a while the disc's timers round differently and may fall a frame apart.
    std::vector<double> tapTimes;
};

// Plays levels on a PlayRig through the real game: taps at the screen's centre read by GamePlay, the real
// disc, bow, arrows and physics at the real frame time. It times each tap from the disc's angle, speed,
// direction and timers: it predicts the disc frame by frame over the arrow's flight (as the disc itself
// turns, timers included) and taps as soon as the landing angle is clear of every standing arrow by a
// margin and leaves room for the arrows still to throw. One arrow is in the air at a time, and none lands
// while the disc still bounces from the last hit (the bounce moves the disc and so the entry frame).
//
// Watches play through GamePlay::Observer and GamePlayUI::OnLevelStartedEvent. Once the first level has
// grown the arrow pool, a level's frames allocate nothing on the bot's side either.
class LevelBot : public GamePlay::Observer {
public:
    struct Settings {
        // The bot's smallest separation between the landing angle and a standing arrow, degrees: the
        // arrows' colliders touch up to 15.13 degrees apart (PlayField), the rest is safety.
        float clearance = 15.6f;
        // Separation at which arrows touch, for the tap windows of the difficulty figure.
        float strikeAngle = 15.13f;
        double tau = 0.2;
        double maxLevelSeconds = 120;  // a level still open after this much play is lost ("timeout")
        // Each level starts from the disc at 0 degrees, as on a fresh start, so that on a shared rig a
        // level's layout does not depend on where the level before it left the disc.
        bool discFromZero = true;
    };

    explicit LevelBot(PlayRig& rig);
    LevelBot(PlayRig& rig, Settings settings);
    ~LevelBot() override;
    LevelBot(const LevelBot&) = delete;
    LevelBot& operator=(const LevelBot&) = delete;

    // The whole level: Begin, then Step until it is over.
    LevelResult Play(int level);

    // Frame by frame, for tests that watch the frames of a level.
    void Begin(int level);
    // One frame (a tap fed first when the bot decides to throw). False once the level is over.
    bool Step();
    // After a strike that was rescued (play goes on with the arrow given back): the same attempt continues,
    // its taps, throws and strikes counted on.
    void Continue();
    bool started() const { return started_; }
    bool over() const { return over_; }
    const LevelResult& result() const { return result_; }

    void OnArrowThrown(Arrow& arrow) override;
    void OnArrowHit() override;
    void OnArrowSettled() override;
    void OnArrowStruck() override;

    static constexpr int kMaxAngles = 64;
    static constexpr int kWindowFrames = 60;  // the tap-window look-ahead: 1 s
    static constexpr int kMaxTaps = 256;

private:
    // The disc's turning state, stepped as DotRotator::Update steps it.
    struct DiscModel {
        float rotation = 0;
        int direction = -1;
        float speed = 0;
        bool isDirectionalChange = false;
        float timeForDirectionChange = 0;
        float timeToDirectionChange = 0;
        bool isRotationalSpeedChange = false;
        float timeForRotationalSpeedChange = 0;
        float timeToRotationalSpeedChange = 0;
        float levelSpeed = 0;
        float levelNewSpeed = 0;
        double time = 0;
        int reversals = 0;
        int switches = 0;
        void StepFrame(double realSeconds, float timeScale);
    };

    DiscModel ReadDisc() const;
    // Disc rotations after each of the next `frames` frames, into predicted_.
    void Predict(int frames);
    int StandingAngles(std::array<float, kMaxAngles>& out) const;
    bool Clear(float angle, const std::array<float, kMaxAngles>& standing, int count, float separation) const;
    // Room for `still` more arrows once one stands at `angle`.
    bool LeavesRoom(float angle, const std::array<float, kMaxAngles>& standing, int count, int still) const;
    bool ReadyToThrow() const;
    void DecideAndTap();
    void Tap(int flightFrames);
    void WatchTimers();
    void End(const char* outcome);

    PlayRig& rig_;
    Settings settings_;
    LevelResult result_;
    int level_ = 0;
    bool started_ = false;
    bool over_ = false;
    bool won_ = false;
    bool struck_ = false;
    double beginTime_ = 0;
    double startTime_ = 0;
    std::int64_t startFrame_ = 0;

    // Flight: frames from the tap's frame to the frame whose physics finds the arrow in the disc. Learned
    // from the first throw; until then both candidates must be clear.
    int flightFrames_ = 0;
    bool flightKnown_ = false;

    std::int64_t lastTapFrame_ = -100;
    std::int64_t lastHitFrame_ = -100;
    std::int64_t lastReversalFrame_ = -1000;
    std::int64_t lastSwitchFrame_ = -1000;
    int seenDirection_ = 0;
    float seenSpeed_ = 0;

    Arrow* inFlight_ = nullptr;  // thrown, not yet in the disc
    std::int64_t tapFrame_ = 0;
    float predictedAngle_[2] = {0, 0};  // landing angle for flightFrames_ and flightFrames_ + 1
    int predictedFlight_ = 0;

    std::array<float, kWindowFrames + 16> predicted_{};
};
