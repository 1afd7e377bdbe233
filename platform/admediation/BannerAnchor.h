#pragma once

// Stand-in for the ad-mediation SDK: where it places a banner view on the screen, a corner, the middle of
// an edge, or the centre of the screen.

namespace admediation {

enum class BannerAnchor {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

}  // namespace admediation
