/*
 * Has the bot play the first levels of the pack in order and prints a description, the throw times
 * and the outcome of each. A lost level does not stop the run; it only makes the final status 1,
 * as does a pack that is absent or empty.
 */
#include "app/lib/HeadlessDemo.h"

#include <algorithm>
#include <string>

#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "gameplay/Level.h"
#include "gameplay/LevelPack.h"

int RunHeadlessDemo(int levels, std::FILE* out) {
    const auto pack = LevelPack::LoadResource("AllLevels");
    if (!pack || pack->allLevels.empty()) {
        std::fprintf(out, "demo: no level pack to play\n");
        return 1;
    }
    // One rig and one bot serve all the levels, so the arrow flight time the bot learns in one
    // carries over to the next. The bot's destructor uses the rig, so the rig must be declared
    // first.
    PlayRig rig(pack);
    LevelBot bot(rig);
    int won = 0;
    const int count = std::min<int>(levels, static_cast<int>(pack->allLevels.size()));
    for (int n = 1; n <= count; ++n) {
        // Levels are numbered from 1, the pack's list from 0.
        const Level& level = pack->allLevels[static_cast<std::size_t>(n - 1)];
        std::fprintf(out, "level %d: %d arrow%s to place, %d standing, the disc turns %s at %.0f degrees/s%s%s\n", n,
                     level.playingDot, level.playingDot == 1 ? "" : "s", std::max(0, level.initialDot),
                     level.initialDirection == 0 ? "clockwise" : "anticlockwise", level.rotationalSpeed,
                     level.isDirectionChange ? ", reversing on a timer" : "",
                     level.isRotationalSpeedChange ? ", switching speed on a timer" : "");
        const LevelResult result = bot.Play(n);
        std::string taps;
        for (double t : result.tapTimes) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%s%.2f", taps.empty() ? "" : ", ", t);
            taps += stamp;
        }
        std::fprintf(out, "  throws at %s s\n", taps.empty() ? "-" : taps.c_str());
        std::fprintf(out, "  %s: %d hit%s, %d strike%s, %.1f s of play\n",
                     result.won ? "won" : result.outcome.c_str(), result.settles, result.settles == 1 ? "" : "s",
                     result.strikes, result.strikes == 1 ? "" : "s", result.seconds);
        if (result.won) ++won;
    }
    std::fprintf(out, "demo over: %d of %d levels won\n", won, count);
    return won == count ? 0 : 1;
}
