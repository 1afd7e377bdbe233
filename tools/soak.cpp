// The soak: the level bot plays many levels in one process through the real game scene (designed levels, then
// the endless run), with a deliberate strike now and then, and samples memory and live scene objects as it
// goes. It reports where memory or objects grow after the warm-up, any level that got stuck, and the pace.
//
//   soak [--levels N] [--sample-every K] [--strike-every M] [--warm-up W]
//
// One line per sample on standard output; a summary at the end. Exit status 1 when a level got stuck or
// memory or objects kept growing after the warm-up, 2 on bad arguments.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/GamePlay.h"
#include "gameplay/LevelPack.h"
#include "progress/GameProgressManager.h"

namespace {

struct Settings {
    long levels = 50000;
    long sampleEvery = 1000;
    long strikeEvery = 9;  // every M-th level gets a second arrow right behind the first
    long warmUp = 2000;    // levels before growth is judged (the arrow pool grows to the longest level)
};

std::optional<long> ReadCount(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 100000000) return std::nullopt;
    return value;
}

// Resident memory of this process, in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Sample {
    long levels = 0;
    long rssKiB = 0;
    long objects = 0;
    long pooled = 0;
    double wallSeconds = 0;
    double levelsPerMinute = 0;
    double gameSecondsPerLevel = 0;  // the pace on the game's own clock, whatever the machine's load
};

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long* target = arg == "--levels"         ? &settings.levels
                       : arg == "--sample-every" ? &settings.sampleEvery
                       : arg == "--strike-every" ? &settings.strikeEvery
                       : arg == "--warm-up"      ? &settings.warmUp
                                                 : nullptr;
        if (!target) {
            std::fprintf(stderr, "soak: unknown argument '%s' (--levels, --sample-every, --strike-every, --warm-up)\n",
                         arg.c_str());
            return 2;
        }
        const auto value = i + 1 < argc ? ReadCount(argv[i + 1]) : std::nullopt;
        if (!value) {
            std::fprintf(stderr, "soak: %s needs a whole number from 1, not '%s'\n", arg.c_str(),
                         i + 1 < argc ? argv[i + 1] : "");
            return 2;
        }
        *target = *value;
        ++i;
    }

    engine::Log::SetQuiet(true);
    engine::LogCapture log;
    const auto pack = LevelPack::LoadResource("AllLevels");
    if (!pack) {
        std::fprintf(stderr, "soak: the shipped level pack could not be read\n");
        return 1;
    }
    PlayRig rig(pack);
    LevelBot bot(rig);
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width()) / 2,
                              static_cast<float>(engine::Screen::height()) / 2};

    long won = 0, struck = 0, stuck = 0, played = 0, errors = 0;
    long long frames = 0;
    double gameSeconds = 0, sampleGameSeconds = 0;
    std::vector<long> stuckLevels;
    std::vector<Sample> samples;
    const auto start = std::chrono::steady_clock::now();
    auto sampleStart = start;
    long sampleLevels = 0;
    int level = 1;
    std::printf("soak: %ld levels, a sample every %ld, a deliberate strike every %ld, warm-up %ld\n", settings.levels,
                settings.sampleEvery, settings.strikeEvery, settings.warmUp);
    std::fflush(stdout);
    while (played < settings.levels) {
        const bool strike = played % settings.strikeEvery == settings.strikeEvery - 1;
        bot.Begin(level);
        bool fed = false;
        std::int64_t firstThrowFrame = -1;
        while (bot.Step()) {
            if (!strike || fed) continue;
            if (firstThrowFrame < 0 && bot.result().throws >= 1) firstThrowFrame = rig.engine().clock().frameCount;
            // A tenth of a second behind the first arrow: the second one lands on it.
            if (firstThrowFrame >= 0 && rig.engine().clock().frameCount >= firstThrowFrame + 6) {
                rig.engine().input().FeedTap(0, centre);
                fed = true;
            }
        }
        const LevelResult& result = bot.result();
        ++played;
        ++sampleLevels;
        frames += result.frames;
        gameSeconds += result.seconds;
        sampleGameSeconds += result.seconds;
        if (result.won) {
            ++won;
            ++level;  // a lost level is played again, as a player would
        } else if (result.outcome == "struck") {
            ++struck;
        } else {
            ++stuck;
            if (stuckLevels.size() < 20) stuckLevels.push_back(level);
            ++level;  // move on rather than loop on it
        }
        errors += log.Errors();
        log.Clear();

        if (played % settings.sampleEvery == 0 || played == settings.levels) {
            const auto now = std::chrono::steady_clock::now();
            Sample s;
            s.levels = played;
            s.rssKiB = ResidentKiB();
            rig.engine().ForEachObject([&](engine::GameObject&) { ++s.objects; }, true);
            s.wallSeconds = std::chrono::duration<double>(now - start).count();
            const double window = std::chrono::duration<double>(now - sampleStart).count();
            s.levelsPerMinute = window > 0 ? sampleLevels * 60.0 / window : 0;
            s.gameSecondsPerLevel = sampleGameSeconds / static_cast<double>(sampleLevels);
            samples.push_back(s);
            sampleStart = now;
            sampleLevels = 0;
            sampleGameSeconds = 0;
            std::printf("sample levels=%ld level=%d won=%ld struck=%ld stuck=%ld rss_kib=%ld objects=%ld "
                        "levels_per_min=%.0f game_s_per_level=%.2f wall_s=%.0f errors=%ld\n",
                        s.levels, level, won, struck, stuck, s.rssKiB, s.objects, s.levelsPerMinute,
                        s.gameSecondsPerLevel, s.wallSeconds, errors);
            std::fflush(stdout);
        }
    }

    std::printf("soak: played %ld levels (%ld won, %ld struck, %ld stuck), reached level %d, %lld frames, %.1f game "
                "hours, %ld error lines\n",
                played, won, struck, stuck, level, frames, gameSeconds / 3600, errors);
    int status = 0;
    if (stuck > 0) {
        std::printf("soak: stuck levels (first ones):");
        for (long n : stuckLevels) std::printf(" %ld", n);
        std::printf("\n");
        status = 1;
    }
    // After the warm-up the samples fall in thirds: what the first third reached at most is the baseline, and
    // growth is what the last third stays above it even at its lowest (a strike's effects live a moment, so a
    // single sample may catch a few objects more).
    std::vector<Sample> after;
    for (const Sample& s : samples)
        if (s.levels >= settings.warmUp) after.push_back(s);
    if (after.size() >= 3) {
        const std::size_t third = after.size() / 3;
        long baseObjects = 0, baseRss = 0, lastObjects = after.back().objects, lastRss = after.back().rssKiB;
        for (std::size_t i = 0; i < third; ++i) {
            baseObjects = std::max(baseObjects, after[i].objects);
            baseRss = std::max(baseRss, after[i].rssKiB);
        }
        for (std::size_t i = after.size() - third; i < after.size(); ++i) {
            lastObjects = std::min(lastObjects, after[i].objects);
            lastRss = std::min(lastRss, after[i].rssKiB);
        }
        double slowest = after[0].levelsPerMinute, fastest = slowest;
        double shortest = after[0].gameSecondsPerLevel, longest = shortest;
        long peakRss = 0;
        for (const Sample& s : after) {
            slowest = std::min(slowest, s.levelsPerMinute);
            fastest = std::max(fastest, s.levelsPerMinute);
            shortest = std::min(shortest, s.gameSecondsPerLevel);
            longest = std::max(longest, s.gameSecondsPerLevel);
            peakRss = std::max(peakRss, s.rssKiB);
        }
        std::printf("soak: after the warm-up (%ld levels): memory %ld KiB at most in the first third, %ld KiB at least "
                    "in the last (peak %ld); objects %ld and %ld; levels per minute %.0f to %.0f; game seconds per "
                    "level %.2f to %.2f\n",
                    settings.warmUp, baseRss, lastRss, peakRss, baseObjects, lastObjects, slowest, fastest, shortest,
                    longest);
        if (lastObjects > baseObjects) {
            std::printf("soak: FAILED: scene objects grew after the warm-up\n");
            status = 1;
        }
        // Allocator noise stays within a few MiB; a leak of a level's worth a level adds up to far more.
        if (lastRss - baseRss > 8 * 1024) {
            std::printf("soak: FAILED: memory grew by %ld KiB after the warm-up\n", lastRss - baseRss);
            status = 1;
        }
    } else {
        std::printf("soak: too few samples after the warm-up to judge growth (--levels, --sample-every, --warm-up)\n");
    }
    if (errors > 0) {
        std::printf("soak: FAILED: the game logged %ld error lines\n", errors);
        status = 1;
    }
    return status;
}
