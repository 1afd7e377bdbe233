#pragma once

#include <optional>
#include <string>
#include <vector>

// Walls on a pack's difficulty curve: a level much harder than the few before it, where a player who was
// doing well suddenly cannot go on. The level generator keeps its levels under these limits and
// `levels validate` warns about any level over them.
struct DifficultySpikes {
    // The levels a level is measured against: the five before it (fewer at the start of the pack).
    static constexpr int kLookBack = 5;
    // At most this many times their mean difficulty.
    static constexpr double kMostOverRecent = 2.0;
    // Around a level after which the rate prompt may come (from two levels before it to the one after),
    // tighter: a player asked to rate the game should not have just met a wall, nor meet one right away.
    static constexpr double kMostOverRecentAroundPrompt = 1.5;
    static constexpr int kPromptLevelsBefore = 2;
    static constexpr int kPromptLevelsAfter = 1;

    struct Spike {
        int level = 0;
        double difficulty = 0;
        double recentMean = 0;  // of the levels before it that count
        double factor = 0;      // the limit it is over, as a multiple of recentMean
        bool aroundPrompt = false;
        std::string Describe() const;
    };

    // The limit's factor for level `level` (counted from 1).
    static double FactorFor(int level);
    static bool AroundPrompt(int level);
    // The most level `level` may measure, given the difficulties of the levels before it (index 0 = level 1;
    // a negative entry is a level that was not measured and does not count); none for the first level or
    // when none of the levels before it counts.
    static std::optional<double> Limit(const std::vector<double>& before, int level);
    // Every level over its limit, in order.
    static std::vector<Spike> Find(const std::vector<double>& difficulties);
};
