/*
 * Compares each level's difficulty with the mean of the measured levels shortly before it. Limit
 * gives the bound for one level and Find lists the levels over theirs; both rest on RecentMean and
 * FactorFor, so they judge alike.
 */
#include "app/lib/DifficultySpikes.h"

#include <cstdio>

#include "progress/ProfileManager.h"

namespace {

// The mean of the measured levels among the kLookBack before `level`; none when none of them was measured.
std::optional<double> RecentMean(const std::vector<double>& difficulties, int level) {
    double sum = 0;
    int count = 0;
    // For level 3 this runs from -2 to 2, and just 1 and 2 exist. The upper check covers a list
    // that ends before the level.
    for (int n = level - DifficultySpikes::kLookBack; n < level; ++n) {
        if (n < 1 || n > static_cast<int>(difficulties.size())) continue;
        const double d = difficulties[static_cast<std::size_t>(n - 1)];
        // Left out of the count as well as the sum, so an unmeasured level does not pull the mean
        // down.
        if (d < 0) continue;
        sum += d;
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

}  // namespace

bool DifficultySpikes::AroundPrompt(int level) {
    // The header's window seen from the level: level 10 is near a prompt after any of levels 9 to
    // 12.
    for (int prompt = level - kPromptLevelsAfter; prompt <= level + kPromptLevelsBefore; ++prompt)
        if (prompt >= 1 && ProfileManager::MayAskForReviewAfter(prompt)) return true;
    return false;
}

double DifficultySpikes::FactorFor(int level) {
    return AroundPrompt(level) ? kMostOverRecentAroundPrompt : kMostOverRecent;
}

std::optional<double> DifficultySpikes::Limit(const std::vector<double>& before, int level) {
    const std::optional<double> mean = RecentMean(before, level);
    if (!mean) return std::nullopt;
    return *mean * FactorFor(level);
}

std::vector<DifficultySpikes::Spike> DifficultySpikes::Find(const std::vector<double>& difficulties) {
    std::vector<Spike> found;
    for (int level = 2; level <= static_cast<int>(difficulties.size()); ++level) {
        const double d = difficulties[static_cast<std::size_t>(level - 1)];
        const std::optional<double> mean = RecentMean(difficulties, level);
        if (d < 0 || !mean) continue;
        const double factor = FactorFor(level);
        // Exactly at the limit passes: with mean 4 and factor 2, 8 is fine and 8.1 is a spike.
        if (d > *mean * factor) found.push_back({level, d, *mean, factor, AroundPrompt(level)});
    }
    return found;
}

std::string DifficultySpikes::Spike::Describe() const {
    char text[200];
    std::snprintf(text, sizeof text, "level %d: difficulty %.2f is over %g times %.2f, the mean of the %d levels before it%s",
                  level, difficulty, factor, recentMean, level - 1 < kLookBack ? level - 1 : kLookBack,
                  aroundPrompt ? ", by the rate prompt" : "");
    return text;
}
