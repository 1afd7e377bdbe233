// The soak: the level bot plays many levels in one process through the real game scene (designed levels, then
// the endless run), with a deliberate strike now and then, and samples memory and live scene objects as it
// goes. A strike with few arrows left brings the rescue offer (a rewarded ad is ready on the ad stand-in,
// whose headless ads end by themselves): some offers are taken, the ad watched and the same attempt played
// on; the others run out, and on some of the fail screens that follow the level is skipped through a
// rewarded ad, on the others replayed. It reports where memory or objects grow after the warm-up, any level
// that got stuck, the rescues, skips and ads, and the pace.
//
//   soak [--levels N] [--sample-every K] [--strike-every M] [--warm-up W] [--rescue-every R] [--skip-every S]
//
// One line per sample on standard output; a summary at the end. Exit status 1 when a level got stuck, a
// rescue or skip that was asked for did not come, or memory or objects kept growing after the warm-up, 2 on
// bad arguments.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Screen.h"
#include "engine/UiTesting.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/GamePlay.h"
#include "gameplay/LevelPack.h"
#include "platform/admediation/AdMediation.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "platform/consentplatform/ConsentPlatform.h"
#include "platform/facebook/FacebookSdk.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "platform/haptics/Haptics.h"
#include "platform/purchasing/Store.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/Journal.h"
#include "progress/GameProgressManager.h"
#include "screens/GamePlayUI.h"
#include "screens/RescueScreen.h"
#include "screens/UIController.h"

namespace {

struct Settings {
    long levels = 50000;
    long sampleEvery = 1000;
    long strikeEvery = 9;  // every M-th level gets a second arrow right behind the first
    long warmUp = 2000;    // levels before growth is judged (the arrow pool grows to the longest level)
    long rescueEvery = 2;  // every R-th rescue offer is taken; the others run out
    long skipEvery = 3;    // every S-th fail screen skips the level through a rewarded ad; the others replay
};

// Longer than any full-screen ad of the simulation plays, real seconds.
constexpr double kAdWait = 60.0;

bool Shown(engine::GameObject* screen) { return screen && screen->activeSelf(); }

long JournalEntries() {
    std::size_t held = haptics::Haptics::journal().size();
    for (const sdk::Journal* journal :
         {&admediation::AdMediation::journal(), &appsflyer::AppsFlyer::journal(), &cmp::ConsentPlatform::journal(),
          &facebook::FacebookSdk::journal(), &firebase::FirebaseApp::journal(),
          &gameanalytics::GameAnalytics::journal(), &purchasing::Store::journal()})
        held += journal->entries().size();
    return static_cast<long>(held);
}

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
    long journaled = 0;  // entries the stand-ins' journals hold in memory (each keeps its latest few thousand)
    long callbacks = 0;  // stand-in answers waiting to come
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
                       : arg == "--rescue-every" ? &settings.rescueEvery
                       : arg == "--skip-every"   ? &settings.skipEvery
                                                 : nullptr;
        if (!target) {
            std::fprintf(stderr, "soak: unknown argument '%s' (--levels, --sample-every, --strike-every, --warm-up, "
                         "--rescue-every, --skip-every)\n",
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

    // The stand-ins' journals go to a data directory of the soak's own, not to the player's.
    std::string dataDir = (std::filesystem::temp_directory_path() / "gyrelance-soak-XXXXXX").string();
    if (!mkdtemp(dataDir.data())) {
        std::fprintf(stderr, "soak: no temporary data directory could be made\n");
        return 1;
    }
    engine::SetDataDirectory(dataDir);
    struct RemoveDataDir {
        std::string path;
        ~RemoveDataDir() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    } removeDataDir{dataDir};

    engine::Log::SetQuiet(true);
    engine::LogCapture log;
    const auto pack = LevelPack::LoadResource("AllLevels");
    if (!pack) {
        std::fprintf(stderr, "soak: the shipped level pack could not be read\n");
        return 1;
    }
    PlayRig rig(pack);
    LevelBot bot(rig);
    engine::Engine& engine = rig.engine();
    UIController& ui = rig.ui();
    GamePlayUI& life = rig.lifecycle();
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width()) / 2,
                              static_cast<float>(engine::Screen::height()) / 2};

    // Every full-screen ad that reached the screen, by format.
    long interstitials = 0, rewardedShown = 0;
    admediation::AdMediation::Interstitial().OnAdDisplayedEvent.Add(
        [&](const std::string&, const admediation::AdInfo&) { ++interstitials; });
    admediation::AdMediation::Rewarded().OnAdDisplayedEvent.Add(
        [&](const std::string&, const admediation::AdInfo&) { ++rewardedShown; });
    const auto adOver = [] { return !admediation::AdMediation::IsFullScreenAdShown(); };

    long won = 0, struck = 0, stuck = 0, played = 0, errors = 0;
    long offers = 0, rescued = 0, fails = 0, skipped = 0, missed = 0;
    long long frames = 0;
    double gameSeconds = 0, sampleGameSeconds = 0;
    std::vector<long> stuckLevels;
    std::vector<Sample> samples;
    const long startRss = ResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    auto sampleStart = start;
    long sampleLevels = 0;
    int level = 1;
    std::printf("soak: %ld levels, a sample every %ld, a deliberate strike every %ld, warm-up %ld, one rescue offer "
                "in %ld taken, one fail screen in %ld skipped\n",
                settings.levels, settings.sampleEvery, settings.strikeEvery, settings.warmUp, settings.rescueEvery,
                settings.skipEvery);
    std::fflush(stdout);

    // A press of a result screen's button as a player makes it, once nothing covers the screen and the input
    // gate of the last press is open again.
    const auto press = [&](const char* button) {
        engine.RunUntil(adOver, kAdWait);
        engine.RunFor(0.3);
        return static_cast<bool>(engine::UiTesting::Press(engine, button));
    };

    while (played < settings.levels) {
        const bool strike = played % settings.strikeEvery == settings.strikeEvery - 1;
        bot.Begin(level);
        bool fed = false;
        bool skip = false;
        std::int64_t firstThrowFrame = -1;
        for (;;) {
            int throwsSeen = bot.result().throws;
            while (bot.Step()) {
                if (!strike || fed) continue;
                // Late in the level, so that few enough arrows are left for the rescue offer.
                const int throws = bot.result().throws;
                if (firstThrowFrame < 0 && throws > throwsSeen &&
                    (rig.gamePlay().arrowRemaining <= GamePlayUI::kMaxArrowsForRescue + 1 ||
                     throws >= rig.gamePlay().arrowRemaining))
                    firstThrowFrame = engine.clock().frameCount;
                throwsSeen = throws;
                // A tenth of a second behind the first arrow: the second one lands on it.
                if (firstThrowFrame >= 0 && engine.clock().frameCount >= firstThrowFrame + 6) {
                    engine.input().FeedTap(0, centre);
                    fed = true;
                }
            }
            if (bot.result().outcome != "struck") break;
            // The strike's result: the rescue offer when a rewarded ad is ready and few arrows are left,
            // else the fail screen, each 0.3 s later.
            engine.RunUntil([&] { return Shown(ui.rescueScreen) || Shown(ui.levelFailScreen); }, 1.0);
            if (Shown(ui.rescueScreen)) {
                ++offers;
                if (offers % settings.rescueEvery == 0) {
                    const long before = rewardedShown;
                    engine.RunFor(0.3);
                    const auto pressed = engine::UiTesting::Press(engine, "BtnRescue");
                    if (!pressed) std::printf("soak: rescue not pressed: %s\n", pressed.reason.c_str());
                    if (pressed) {
                        // The ad plays and pays; the attempt goes on where it was struck.
                        engine.RunUntil([&] { return !Shown(ui.rescueScreen) && adOver(); }, kAdWait);
                        engine.RunUntil(adOver, kAdWait);
                    }
                    if (rewardedShown > before && rig.gamePlay().isGamePlay && !life.hasLevelFinished) {
                        ++rescued;
                        bot.Continue();
                        continue;
                    }
                    ++missed;
                }
                // Declined: the offer runs out and the fail screen follows.
                engine.RunUntil([&] { return Shown(ui.levelFailScreen); }, RescueScreen::kOfferSeconds + 1.0);
            }
            if (Shown(ui.levelFailScreen)) {
                ++fails;
                if (fails % settings.skipEvery == 0) {
                    const long before = rewardedShown;
                    if (press("BtnSkip"))
                        engine.RunUntil([&] { return Shown(ui.levelCompleteScreen) && adOver(); }, kAdWait);
                    skip = rewardedShown > before && Shown(ui.levelCompleteScreen);
                    if (skip)
                        ++skipped;
                    else
                        ++missed;
                }
            }
            break;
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
            if (skip) ++level;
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
            engine.ForEachObject([&](engine::GameObject&) { ++s.objects; }, true);
            s.journaled = JournalEntries();
            s.callbacks = sdk::Callbacks::pending();
            s.wallSeconds = std::chrono::duration<double>(now - start).count();
            const double window = std::chrono::duration<double>(now - sampleStart).count();
            s.levelsPerMinute = window > 0 ? sampleLevels * 60.0 / window : 0;
            s.gameSecondsPerLevel = sampleGameSeconds / static_cast<double>(sampleLevels);
            samples.push_back(s);
            sampleStart = now;
            sampleLevels = 0;
            sampleGameSeconds = 0;
            std::printf("sample levels=%ld level=%d won=%ld struck=%ld stuck=%ld rescued=%ld skipped=%ld "
                        "interstitials=%ld rewarded=%ld rss_kib=%ld objects=%ld journaled=%ld callbacks=%ld levels_per_min=%.0f "
                        "game_s_per_level=%.2f wall_s=%.0f errors=%ld\n",
                        s.levels, level, won, struck, stuck, rescued, skipped, interstitials, rewardedShown,
                        s.rssKiB, s.objects, s.journaled, s.callbacks, s.levelsPerMinute, s.gameSecondsPerLevel, s.wallSeconds, errors);
            std::fflush(stdout);
        }
    }

    std::printf("soak: played %ld levels (%ld won, %ld struck, %ld stuck), reached level %d, %lld frames, %.1f game "
                "hours, %ld error lines\n",
                played, won, struck, stuck, level, frames, gameSeconds / 3600, errors);
    std::printf("soak: %ld rescue offers, %ld rescued through a rewarded ad; %ld fail screens, %ld levels skipped "
                "through one; ads shown: %ld interstitial, %ld rewarded\n",
                offers, rescued, fails, skipped, interstitials, rewardedShown);
    long warmUpRss = startRss;
    for (const Sample& s : samples)
        if (s.levels <= settings.warmUp) warmUpRss = s.rssKiB;
    if (!samples.empty())
        std::printf("soak: memory %ld KiB at the start, %ld KiB at the warm-up's end, %ld KiB at the end; the "
                    "stand-ins' journals hold %ld entries, %ld answers wait\n",
                    startRss, warmUpRss, samples.back().rssKiB, samples.back().journaled, samples.back().callbacks);
    int status = 0;
    if (missed > 0) {
        std::printf("soak: FAILED: %ld rescues or skips asked for did not come\n", missed);
        status = 1;
    }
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
