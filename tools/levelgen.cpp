// Writes the two designed level packs, assets/Resources/AllLevels.json and LevelManager_relaunch_3a.json.
//
//   levelgen [--out DIR] [--print]
//
// The packs come from the rules below and fixed seeds, so a run always writes the same files; change a rule,
// run it, and commit the JSON it wrote. --print lists every level as a table for a designer's eye, with the
// difficulty the level bot measured.
//
// How a pack is built:
// - Levels 1 to 10 are written by hand: they teach throwing, then starting arrows, then faster turns.
// - Levels 11 to 240 follow a designed difficulty curve, in the level bot's own measure (what
//   `levels validate` charts): it rises along the pack (its shape differs per pack) with rests in every
//   block of ten: the first level of a block and the fifth are breathers, the seventh is the block's hardest,
//   and the three after it ease off towards the block's end, where the rate prompt may come.
// - Each level is drawn from a design figure d, which is spent on arrows (how full the disc gets), on speed
//   and on a twist; several draws around the curve's d are each played by the level bot through the real
//   game, and the one whose measured difficulty is nearest the curve is kept. None may be a wall
//   (DifficultySpikes, with a margin), so every level is bot-proven and the curve has no step a player
//   cannot climb.
// - Twists arrive one at a time: timed reversals first, speed switches later, both together later still. Each
//   new twist gets three levels of its own, eased, before it joins the mix.
// - The disc speed is further held down so that the aim window, the room a placed arrow has divided by the
//   speed, never falls below what a player can time: a full disc turns slowly, an empty one may race.
// - A disc that reverses must still bring every part of itself round to the bottom, where arrows land: its
//   swing is lengthened, then its speed raised, until it does.
// - Every level is checked against the pack validator and the design ranges before anything is written.

#include "app/lib/DifficultySpikes.h"
#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "app/lib/ScratchDataDirectory.h"
#include "engine/Log.h"
#include "gameplay/Level.h"
#include "gameplay/LevelPack.h"
#include "gameplay/PlayField.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Design ranges, tighter than what the validator accepts from any pack.
constexpr float kSlowest = 40;
constexpr float kFastest = 260;
constexpr float kShortestInterval = 1.5f;
constexpr float kLongestInterval = 6;
constexpr int kFewestThrows = 3;
constexpr int kMostStarting = 10;
// The slow half of a speed switch: slower only drags.
constexpr float kSlowestSwitch = 50;
// A switch that changes the speed by less than this is not felt.
constexpr float kLeastSpeedStep = 30;

// mt19937's sequence is the same everywhere; the standard distributions are not, so draws are made here.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    double Unit() { return static_cast<double>(engine_()) / 4294967296.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    int Below(int n) { return std::min(n - 1, static_cast<int>(Unit() * n)); }

private:
    std::mt19937 engine_;
};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Lerp(double a, double b, double t) { return a + (b - a) * Clamp01(t); }

// Speeds in steps of 5 and intervals in quarter seconds: numbers a designer would write, exact in a float.
float SpeedStep(double speed) { return static_cast<float>(5 * std::floor(speed / 5 + 1e-9)); }
float QuarterSecond(double seconds) {
    return std::clamp(static_cast<float>(std::round(seconds * 4) / 4), kShortestInterval, kLongestInterval);
}

// The room, in degrees beyond the strike angle, that each thrown arrow has when the thrown arrows are spread
// as evenly as possible over the gaps of the starting layout.
double AimRoom(int initialDot, int playingDot) {
    if (initialDot <= 0) {
        if (playingDot <= 1) return 360;
        const int inGap = playingDot - 1;
        return (360.0 - PlayField::strikeAngle * (inGap + 1)) / inGap;
    }
    const double gap = 360.0 / initialDot;
    const int fullest = (playingDot + initialDot - 1) / initialDot;
    return (gap - PlayField::strikeAngle * (fullest + 1)) / fullest;
}

// Whether every part of the disc comes round to the bottom, where arrows land, within the first seconds of
// play. A disc that reverses before it has turned a full circle swings to and fro over one arc, and the arrows
// can reach only that arc. The disc is run as the game runs it: 60 frames a second, timers counted from the
// level's start, 0.3 s still before play, a change due in a frame applied to that frame's turn.
bool SweepsWholeDisc(const Level& level, double seconds = 20) {
    constexpr double dt = 1.0 / 60;
    bool seen[360] = {};
    int seenCount = 0;
    double now = 0, angle = 0;
    int direction = level.initialDirection != 0 ? 1 : -1;
    float speed = level.rotationalSpeed;
    double dueReverse = level.timeAfterDirectionIsChange, dueSwitch = level.timeAfterRotationalSpeedIsChange;
    for (int frame = 0; frame < 18; ++frame) now += dt;
    const auto mark = [&](double from, double to) {
        const double low = std::min(from, to), high = std::max(from, to);
        for (double a = std::floor(low); a <= high; a += 1) {
            const int bin = static_cast<int>(std::fmod(std::fmod(a, 360) + 360, 360));
            if (!seen[bin]) {
                seen[bin] = true;
                ++seenCount;
            }
        }
    };
    while (now < seconds && seenCount < 360) {
        now += dt;
        if (level.isDirectionChange && now > dueReverse) {
            direction = -direction;
            dueReverse = now + level.timeAfterDirectionIsChange;
        }
        if (level.isRotationalSpeedChange && now > dueSwitch) {
            speed = speed == level.rotationalSpeed ? level.newRotationalSpeed : level.rotationalSpeed;
            dueSwitch = now + level.timeAfterRotationalSpeedIsChange;
        }
        const double next = angle + dt * direction * speed;
        mark(angle, next);
        angle = next;
    }
    return seenCount == 360;
}

enum class Twist { None, Reversal, Switch, Both };

struct Curve {
    const char* file;
    std::uint32_t seed;
    double exponent;  // shape of the design figure's rise: above 1 starts gently and climbs late
    double easiest, hardest;  // d at level 11 and at level 240, before the block's steer
    int reversalsFrom, switchesFrom, combinedFrom;  // first level of each twist
    double hardestWindow;  // seconds of aim the hardest speed leaves a placed arrow
    // The designed difficulty in the bot's measure: at level 11 and at level 240 before the block's rests,
    // and the shape of its rise between them.
    double firstDifficulty, lastDifficulty, difficultyExponent;
};

// The main pack, and the relaunch variant: a gentler, later-rising curve with the twists spread further apart
// and a little more room to aim.
constexpr Curve kMain{"AllLevels.json", 3001, 0.9, 0.10, 0.92, 14, 31, 56, 0.022, 2.2, 24, 1.15};
constexpr Curve kRelaunch{"LevelManager_relaunch_3a.json", 7717, 1.3, 0.06, 0.90, 18, 40, 72, 0.026, 2.0, 21, 1.45};

// The rests of a block of ten, as multiples of the curve: breathers first and fifth, the seventh the hardest,
// then easing towards the block's end (after its tenth level the rate prompt may come).
constexpr double kBlockShape[10] = {0.70, 0.85, 0.95, 1.05, 0.80, 1.05, 1.25, 1.10, 1.00, 0.95};
// Where in the design figure each slot of a block starts its search.
constexpr double kBlockSteer[10] = {-0.10, -0.05, -0.02, 0.02, -0.07, 0.02, 0.07, 0.03, 0.0, -0.01};
// The finale stands out: it uses everything.
constexpr double kFinaleShape = 1.25;
// The draws tried for a level, as steps of the design figure away from the curve's, nearest first.
constexpr double kSearchSteps[] = {0, 0.05, -0.05, 0.10, -0.10, 0.16, -0.16, 0.24, -0.24, 0.32, -0.32, -0.42};
// A draw this near the curve (as a ratio) ends the search.
constexpr double kCloseEnough = 1.08;
// Levels stay this far under the wall limit, so that a build whose arithmetic rounds a frame apart still
// measures no wall.
constexpr double kWallMargin = 0.85;

Level Taught(int number, float speed, int initialDot, int playingDot, int direction) {
    Level level;
    level.levelIndex = "Level " + std::to_string(number);
    level.rotationalSpeed = speed;
    level.initialDot = initialDot;
    level.playingDot = playingDot;
    level.initialDirection = direction;
    return level;
}

// 1-3: throw into an empty disc; 4-6: one, two, three arrows already there; 7-8: faster; 9: a breather with an
// empty disc; 10: the first test, just before the rate prompt: more to throw among standing arrows, a step up
// and not a wall.
std::vector<Level> Tutorial() {
    return {
        Taught(1, 45, 0, 3, 0),  Taught(2, 50, 0, 4, 1),  Taught(3, 60, 0, 5, 0),  Taught(4, 55, 1, 4, 1),
        Taught(5, 60, 2, 5, 0),  Taught(6, 50, 3, 5, 1),  Taught(7, 85, 2, 5, 0),  Taught(8, 95, 2, 5, 1),
        Taught(9, 75, 0, 6, 0),  Taught(10, 80, 2, 6, 1),
    };
}

class Designer {
public:
    explicit Designer(const Curve& curve) : curve_(curve), draw_(curve.seed) {}

    // The difficulty the bot should measure for this level.
    double Target(int number) const {
        const double t = (number - 11) / 229.0;
        const double rise = curve_.firstDifficulty +
                            (curve_.lastDifficulty - curve_.firstDifficulty) * std::pow(t, curve_.difficultyExponent);
        if (number == LevelPack::designedLevelCount) return rise * kFinaleShape;
        return rise * kBlockShape[(number - 1) % 10];
    }

    // One draw of the level, `step` away from the curve's design figure.
    Level Design(int number, double step) {
        Level level;
        level.levelIndex = "Level " + std::to_string(number);

        const int slot = (number - 1) % 10;
        const bool breather = slot == 0 || slot == 4;
        const double t = (number - 11) / 229.0;
        double d = curve_.easiest + (curve_.hardest - curve_.easiest) * std::pow(t, curve_.exponent) + kBlockSteer[slot] +
                   step;

        Twist twist = Twist::None;
        int introStep = -1;  // 0, 1, 2 on the three levels that bring in a twist
        if (const int k = number - curve_.reversalsFrom; k >= 0 && k < 3) {
            twist = Twist::Reversal;
            introStep = k;
        } else if (const int k2 = number - curve_.switchesFrom; k2 >= 0 && k2 < 3) {
            twist = Twist::Switch;
            introStep = k2;
        } else if (const int k3 = number - curve_.combinedFrom; k3 >= 0 && k3 < 3) {
            twist = Twist::Both;
            introStep = k3;
        } else {
            twist = PickTwist(number, d, breather);
        }
        if (introStep >= 0) d -= 0.10 - 0.03 * introStep;
        if (number == LevelPack::designedLevelCount) {
            twist = Twist::Both;  // the finale uses everything
            d = 1.0 + std::min(0.0, step);
        }

        static constexpr double kTwistCost[4] = {0, 0.07, 0.07, 0.14};
        const double spend = Clamp01(d - kTwistCost[static_cast<int>(twist)]);

        // Flavour: a crowded disc that turns calmly, a fast one with few arrows, or an even mix.
        static constexpr double kDensityBias[3] = {0.12, -0.15, 0};
        static constexpr double kSpeedBias[3] = {-0.12, 0.12, 0};
        const int flavour = draw_.Below(3);
        const double density = Clamp01(spend + kDensityBias[flavour]);
        const double pace = Clamp01(spend + kSpeedBias[flavour]);

        int total = static_cast<int>(std::lround(7 + 13 * density));
        if (number > 220) total = std::max(total, slot == 0 ? 15 : 18);  // the last stretch is nearly full
        if (number == LevelPack::designedLevelCount) total = PlayField::maxArrowsAroundDisc;
        total = std::clamp(total, 5, PlayField::maxArrowsAroundDisc);
        ChooseArrows(level, total, density);

        // The aim window: from a leisurely 0.12 s early on to the pack's hardest late.
        const double window = Lerp(0.12, curve_.hardestWindow, std::pow(pace, 0.9));
        const double cap = std::min<double>(kFastest, AimRoom(level.initialDot, level.playingDot) / window);
        const double wanted = Lerp(60, 250, pace) * draw_.Between(0.92, 1.08);
        level.rotationalSpeed = std::max(kSlowest, SpeedStep(std::min(wanted, cap)));
        level.initialDirection = draw_.Below(2);

        if (twist == Twist::Switch || twist == Twist::Both) {
            if (!AddSwitch(level, cap, pace, introStep)) {
                twist = twist == Twist::Both ? Twist::Reversal : Twist::None;
            }
        }
        if (twist == Twist::Reversal || twist == Twist::Both) {
            level.isDirectionChange = true;
            level.timeAfterDirectionIsChange =
                introStep >= 0 && twist == Twist::Reversal
                    ? 4.0f - 0.5f * static_cast<float>(introStep)
                    : QuarterSecond(Lerp(4.0, 1.5, pace) + draw_.Between(-0.25, 0.25));
        }
        // A reversing disc must still bring every gap round: lengthen its swing, then speed it up.
        while (!SweepsWholeDisc(level)) {
            if (level.isDirectionChange && level.timeAfterDirectionIsChange < kLongestInterval) {
                level.timeAfterDirectionIsChange += 0.25f;
            } else {
                level.rotationalSpeed = std::min(kFastest, level.rotationalSpeed + 5);
                if (level.isRotationalSpeedChange) {
                    level.newRotationalSpeed = std::min(kFastest, level.newRotationalSpeed + 5);
                }
            }
        }
        return level;
    }

private:
    Twist PickTwist(int number, double d, bool breather) {
        double weights[4] = {breather ? 2.0 : 1.0, 0, 0, 0};
        if (number >= curve_.reversalsFrom) weights[1] = breather ? 0.5 : 0.9;
        if (number >= curve_.switchesFrom && !breather) weights[2] = 0.9;
        if (number >= curve_.combinedFrom && !breather) weights[3] = 0.2 + 0.8 * Clamp01(d);
        double sum = 0;
        for (const double w : weights) sum += w;
        double pick = draw_.Unit() * sum;
        for (int i = 0; i < 4; ++i) {
            if (pick < weights[i]) return static_cast<Twist>(i);
            pick -= weights[i];
        }
        return Twist::None;
    }

    // Splits the level's arrows into starting and thrown ones: the fuller the disc, the larger the share of
    // arrows already standing, among the splits that fit around the disc, preferring layouts that leave room
    // to aim (an awkward layout would force the disc to crawl).
    void ChooseArrows(Level& level, int total, double density) {
        const double target = total * (0.15 + 0.35 * density);
        int best = -1;
        double bestScore = 1e9;
        for (int initial = 0; initial <= kMostStarting; ++initial) {
            const int thrown = total - initial;
            if (thrown < kFewestThrows || !PlayField::ArrowsFit(initial, thrown)) continue;
            const double score =
                std::fabs(initial - target) + 16.0 / AimRoom(initial, thrown) + draw_.Between(0, 1.5);
            if (score < bestScore) {
                bestScore = score;
                best = initial;
            }
        }
        level.initialDot = best;
        level.playingDot = total - best;
    }

    // Two speeds that differ enough to be felt, the faster within the aim cap; false when the cap leaves no room.
    // The levels that bring in the switch make it plain: a crawl and a clear burst.
    bool AddSwitch(Level& level, double cap, double pace, int introStep) {
        const double high = introStep >= 0 ? std::min(cap, 120.0 + 10 * introStep)
                                           : std::min({static_cast<double>(level.rotationalSpeed) * 1.3, cap,
                                                       static_cast<double>(kFastest)});
        const float fast = SpeedStep(high);
        const float slow = std::max(kSlowestSwitch, SpeedStep(fast * draw_.Between(0.35, 0.55)));
        if (fast - slow < kLeastSpeedStep) return false;
        const bool surge = draw_.Below(2) == 0;  // start slow and burst, or start fast and stall
        level.rotationalSpeed = surge ? slow : fast;
        level.newRotationalSpeed = surge ? fast : slow;
        level.isRotationalSpeedChange = true;
        level.timeAfterRotationalSpeedIsChange =
            introStep >= 0 ? 3.5f - 0.25f * static_cast<float>(introStep)
                           : QuarterSecond(Lerp(3.5, 1.75, pace) + draw_.Between(-0.25, 0.25));
        return true;
    }

    const Curve& curve_;
    Draw draw_;
};

// The design ranges the generator promises for one level, on top of the validator's rules.
std::vector<std::string> LevelDesignProblems(const Level& l) {
    std::vector<std::string> problems;
    const auto fail = [&](const char* what) { problems.emplace_back(what); };
    const auto speedOk = [](float s) { return s >= kSlowest && s <= kFastest; };
    const auto intervalOk = [](float s) { return s >= kShortestInterval && s <= kLongestInterval; };
    if (!speedOk(l.rotationalSpeed)) fail("speed outside the design range");
    if (l.playingDot < kFewestThrows) fail("too few arrows to throw");
    if (l.initialDot < 0 || l.initialDot > kMostStarting) fail("starting arrows outside the design range");
    if (l.isDirectionChange && !intervalOk(l.timeAfterDirectionIsChange)) fail("reversal interval");
    if (l.isRotationalSpeedChange) {
        if (!intervalOk(l.timeAfterRotationalSpeedIsChange)) fail("switch interval");
        if (!speedOk(l.newRotationalSpeed)) fail("second speed outside the design range");
        if (std::fabs(l.newRotationalSpeed - l.rotationalSpeed) < kLeastSpeedStep) fail("switch too small");
    }
    const float fastest = std::max(l.rotationalSpeed, l.isRotationalSpeedChange ? l.newRotationalSpeed : 0.0f);
    // A frame at 60 per second must not step over the whole room an arrow has.
    if (AimRoom(l.initialDot, l.playingDot) <= fastest / 60.0) fail("too fast for the room to aim");
    if (!PlayField::ArrowsFit(l.initialDot, l.playingDot)) fail("more arrows than fit around the disc");
    if (!SweepsWholeDisc(l)) fail("part of the disc never comes round to the bottom");
    return problems;
}

// Plays candidate levels through the real game with the level bot, each in a game of its own opened from
// the level list, exactly as `levels validate` plays the pack, so the two measure the same difficulty.
class Prover {
public:
    struct Measure {
        bool won = false;
        double difficulty = 0;
        int logErrors = 0;
    };

    // The pack the games are started with: its other records are never played.
    explicit Prover(std::vector<Level> records) : work_(std::make_shared<LevelPack>()) {
        work_->allLevels = std::move(records);
    }

    Measure Play(int number, const Level& level) {
        work_->allLevels[static_cast<std::size_t>(number - 1)] = level;
        engine::LogCapture capture;
        Measure m;
        {
            PlayRig rig(work_);
            LevelBot bot(rig);
            const LevelResult r = bot.Play(number);
            m.won = r.won;
            m.difficulty = r.difficulty;
        }
        m.logErrors = capture.Errors();
        ++plays_;
        return m;
    }
    // The chosen record of a level stays in the pack the next games start with.
    void Keep(int number, const Level& level) { work_->allLevels[static_cast<std::size_t>(number - 1)] = level; }
    int plays() const { return plays_; }

private:
    std::shared_ptr<LevelPack> work_;
    int plays_ = 0;
};

struct DesignedPack {
    LevelPack pack;
    std::vector<double> difficulty;  // as the bot measured each level
    std::vector<std::string> problems;
    int plays = 0;
};

DesignedPack Build(const Curve& curve) {
    DesignedPack out;
    std::vector<Level> records = Tutorial();
    const std::size_t taught = records.size();
    // Placeholders for the levels still to come; only the one being proved is played.
    while (records.size() < static_cast<std::size_t>(LevelPack::designedLevelCount)) {
        Level filler = records.front();
        filler.levelIndex = "Level " + std::to_string(records.size() + 1);
        records.push_back(filler);
    }
    Prover prover(records);

    const auto limitFor = [&](int number) -> std::optional<double> {
        const std::optional<double> limit = DifficultySpikes::Limit(out.difficulty, number);
        if (!limit) return std::nullopt;
        return *limit * kWallMargin;
    };

    for (std::size_t i = 0; i < taught; ++i) {
        const int number = static_cast<int>(i) + 1;
        const Level& level = records[i];
        const std::string name = LevelPack::RecordName(i, level.levelIndex);
        for (const std::string& p : LevelDesignProblems(level)) out.problems.push_back(name + ": " + p);
        const Prover::Measure m = prover.Play(number, level);
        if (!m.won || m.logErrors > 0) out.problems.push_back(name + ": the level bot does not win it cleanly");
        if (const auto limit = limitFor(number); limit && m.difficulty > *limit) {
            char text[160];
            std::snprintf(text, sizeof text, ": difficulty %.2f is over the limit of %.2f the levels before it set",
                          m.difficulty, *limit);
            out.problems.push_back(name + text);
        }
        out.pack.allLevels.push_back(level);
        out.difficulty.push_back(m.difficulty);
    }

    Designer designer(curve);
    for (int number = static_cast<int>(taught) + 1; number <= LevelPack::designedLevelCount; ++number) {
        const double target = designer.Target(number);
        const std::optional<double> limit = limitFor(number);
        std::optional<Level> best;
        double bestDifficulty = 0;
        double bestMiss = 0;
        for (const double step : kSearchSteps) {
            const Level candidate = designer.Design(number, step);
            if (!LevelDesignProblems(candidate).empty()) continue;
            const Prover::Measure m = prover.Play(number, candidate);
            if (!m.won || m.logErrors > 0 || m.difficulty <= 0) continue;
            if (limit && m.difficulty > *limit) continue;
            const double miss = std::fabs(std::log(m.difficulty / target));
            if (!best || miss < bestMiss) {
                best = candidate;
                bestDifficulty = m.difficulty;
                bestMiss = miss;
            }
            if (miss < std::log(kCloseEnough)) break;
        }
        const std::size_t index = static_cast<std::size_t>(number - 1);
        if (!best) {
            out.problems.push_back(LevelPack::RecordName(index, "Level " + std::to_string(number)) +
                                   ": no draw that the level bot wins stays under the wall limit");
            return out;
        }
        prover.Keep(number, *best);
        out.pack.allLevels.push_back(*best);
        out.difficulty.push_back(bestDifficulty);
    }
    for (const std::string& p : out.pack.Validate()) out.problems.push_back(p);
    out.plays = prover.plays();
    return out;
}

// One record per line: easy to read and to compare between versions.
std::string Text(const LevelPack& pack) {
    std::string out = "{\"allLevels\": [\n";
    for (std::size_t i = 0; i < pack.allLevels.size(); ++i) {
        out += "  " + pack.allLevels[i].ToJson().dump() + (i + 1 < pack.allLevels.size() ? ",\n" : "\n");
    }
    out += "]}\n";
    return out;
}

void Print(const DesignedPack& designed, const char* title) {
    std::printf("%s\n%-10s %6s %5s %5s %4s %6s %6s %6s %6s\n", title, "level", "speed", "start", "throw", "dir",
                "rev", "switch", "to", "bot");
    for (std::size_t i = 0; i < designed.pack.allLevels.size(); ++i) {
        const Level& l = designed.pack.allLevels[i];
        std::printf("%-10s %6.0f %5d %5d %4s", l.levelIndex.c_str(), l.rotationalSpeed, l.initialDot, l.playingDot,
                    l.initialDirection == 0 ? "cw" : "acw");
        if (l.isDirectionChange) {
            std::printf(" %6.2f", l.timeAfterDirectionIsChange);
        } else {
            std::printf(" %6s", "-");
        }
        if (l.isRotationalSpeedChange) {
            std::printf(" %6.2f %6.0f", l.timeAfterRotationalSpeedIsChange, l.newRotationalSpeed);
        } else {
            std::printf(" %6s %6s", "-", "-");
        }
        std::printf(" %6.2f\n", designed.difficulty[i]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources";
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--print") {
            print = true;
        } else {
            std::fprintf(stderr, "usage: levelgen [--out DIR] [--print]\n");
            return 2;
        }
    }

    // The games the bot plays keep their journals out of the player's data, and their log off the output.
    const ScratchDataDirectory scratch;
    engine::Log::SetQuiet(true);
    int failures = 0;
    for (const Curve* curve : {&kMain, &kRelaunch}) {
        const DesignedPack designed = Build(*curve);
        for (const auto& problem : designed.problems) std::fprintf(stderr, "%s: %s\n", curve->file, problem.c_str());
        if (!designed.problems.empty()) {
            ++failures;
            continue;
        }
        if (print) Print(designed, curve->file);

        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        const auto file = out / curve->file;
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream << Text(designed.pack);
        stream.close();
        if (!stream) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        const auto hardest = std::max_element(designed.difficulty.begin(), designed.difficulty.end());
        std::fprintf(stderr, "wrote %s (%zu levels, %d bot games, hardest level %td at %.2f)\n", file.string().c_str(),
                     designed.pack.allLevels.size(), designed.plays, hardest - designed.difficulty.begin() + 1,
                     *hardest);
    }
    return failures == 0 ? 0 : 1;
}
