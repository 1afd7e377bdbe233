#pragma once

// The play field's geometry and the rule of how many arrows a level may stand around the disc. The scene, the
// level validator and the level generator all read these numbers, so they live in one place.
struct PlayField {
    // Radius of the disc's picture in world units; arrows stick out beyond it.
    static constexpr float discRadius = 1.25f;

    // Two arrows closer than this around the disc touch: the arrow colliders are sized so that their circles
    // meet at this angle (collider radius = distance from the disc's centre x strikeHalfChord).
    static constexpr float strikeAngle = 15.0f;
    // sin(strikeAngle / 2)
    static constexpr float strikeHalfChord = 0.13052619f;

    // Room a player needs beyond the strike angle for every arrow placed between two others: without it the
    // last arrows of a full disc would have to land on an exact spot.
    static constexpr float aimMargin = 3.0f;

    // 360 / 15 = 24 arrows could touch all the way round, but then none could be aimed; each arrow is given
    // strikeAngle + aimMargin = 18 degrees.
    static constexpr int maxArrowsAroundDisc = static_cast<int>(360.0f / (strikeAngle + aimMargin));

    // Disc speeds, in degrees per second, that a level may use: slower looks still, faster cannot be followed.
    static constexpr float minDiscSpeed = 10.0f;
    static constexpr float maxDiscSpeed = 300.0f;

    // How many arrows can still be thrown into a disc that starts with initialDot arrows evenly spaced: each
    // gap of 360 / initialDot degrees takes k arrows when its k + 1 intervals are at least strikeAngle wide and
    // k aim margins remain, i.e. initialDot x ((strikeAngle + aimMargin) x k + strikeAngle) <= 360.
    static constexpr int ThrowCapacity(int initialDot) {
        if (initialDot <= 0) return maxArrowsAroundDisc;
        if (initialDot >= maxArrowsAroundDisc) return 0;
        const float perGap = (360.0f - strikeAngle * static_cast<float>(initialDot)) /
                             ((strikeAngle + aimMargin) * static_cast<float>(initialDot));
        const int inGaps = initialDot * static_cast<int>(perGap + 1e-4f);
        const int total = maxArrowsAroundDisc - initialDot;
        return inGaps < total ? inGaps : total;
    }

    // Whether a level's starting and thrown arrows fit around the disc.
    static constexpr bool ArrowsFit(int initialDot, int playingDot) {
        return playingDot <= ThrowCapacity(initialDot);
    }
};
