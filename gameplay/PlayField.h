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

    // ---- Where things stand. World units; the camera looks at the origin with an orthographic size of 5
    // (portrait: y from -5 to 5, x about +-2.8). The disc sits in the upper half, the bow near the bottom.

    // The disc's centre, as a local position under the play field's root (which sits at the world origin).
    static constexpr float discCenterY = 1.5f;
    // The count of arrows left is drawn in the middle of the disc, a little low so the digits look centred.
    static constexpr float arrowCountTextY = 1.45f;

    // An arrow's origin is the end that sits at the disc's centre once it stands in the disc; its picture
    // and its one collider lie along its local -y. The tip is on the rim when the arrow stands.
    static constexpr float arrowTipDistance = discRadius;
    // Tip to tail. Arrows standing in the disc reach discRadius + arrowLength = 2.45 from its centre, which
    // keeps them on a narrow phone screen.
    static constexpr float arrowLength = 1.2f;
    // The arrow-head collider: a circle of radius arrowHeadRadius at arrowHeadDistance below the origin.
    // Two standing heads a degrees apart are 2 R sin(a / 2) apart and touch when that is <= 2 r, so
    // r = R x strikeHalfChord makes them touch at exactly strikeAngle. Its top point is the tip:
    // R - r = arrowTipDistance.
    static constexpr float arrowHeadDistance = arrowTipDistance / (1.0f - strikeHalfChord);
    static constexpr float arrowHeadRadius = arrowHeadDistance * strikeHalfChord;
    // The "DotCircle" trigger: a circle at the disc's centre, of the disc's size. A thrown arrow's head
    // (centre R below the origin) first touches it at R - r + r = R from the centre, that is when the
    // arrow's origin reaches the centre and its tip the rim; so moving the origin to the centre on entry
    // leaves the picture where it was.
    static constexpr float dotCircleRadius = arrowHeadDistance - arrowHeadRadius;

    // Flight speed of a thrown arrow, world units per second.
    static constexpr int arrowThrowSpeed = 25;
    // The frame time the flight is tuned for (the game runs at 60 frames per second).
    static constexpr float frameSeconds = 1.0f / 60.0f;

    // The arrow pool's container, parent of every arrow not standing in the disc; local under the root.
    // The bow's arrows are placed within it: the arrow on the string, the one waiting below, idle ones.
    static constexpr float bowArrowLocalY = 2.3f;
    static constexpr float upcomingArrowLocalY = -0.2f;
    static constexpr float idleArrowLocalY = 1.5f;
    // The flight from the string to the disc's centre is a hair under 5 frames at 25 units per second:
    // the frame on which the arrow reaches the disc finds its tip 0.01 past the rim, not up to a frame's
    // travel (0.42) inside it, so the snap to the centre does not show. A head that far in touches a
    // standing head up to 15.05 degrees away instead of 15 (at most 15.13 with any frame time).
    static constexpr float flightFrames = 5.0f;
    // How far past the rim the tip is on the frame it reaches the disc; a longer frame's flight stops there.
    static constexpr float rimOvershoot = 0.01f;
    static constexpr float flightDistance =
        static_cast<float>(arrowThrowSpeed) * frameSeconds * flightFrames - rimOvershoot;  // 2.0733
    static constexpr float arrowPoolY = discCenterY - flightDistance - bowArrowLocalY;  // -2.8733

    // The bow: its grip where the tail of the arrow on the string rests.
    static constexpr float bowY = arrowPoolY + bowArrowLocalY - arrowTipDistance - arrowLength;  // -3.0233
    static constexpr float bowHalfWidth = 1.0f;
    // The released string lies this far in front of the drawn one.
    static constexpr float bowStringDraw = 0.35f;

    // The failure effect. A struck arrow vanishes from the bottom of the disc and a copy of it tumbles
    // away from that place: the falling arrow is created at (0, failArrowY) with its picture shifted so
    // it covers exactly the place where the struck arrow stood (tip on the lower rim).
    static constexpr float failArrowY = -0.3f;
    static constexpr float failArrowPictureCenter =
        discCenterY - arrowTipDistance - arrowLength / 2 - failArrowY;  // -0.05
    // The burst at the world origin: where the two arrow heads met, just below the disc
    // (its lowest head sits at discCenterY - arrowHeadDistance = 0.06).
    static constexpr float burstRadius = 0.6f;
};

static_assert(PlayField::dotCircleRadius > PlayField::discRadius - 1e-5f &&
                  PlayField::dotCircleRadius < PlayField::discRadius + 1e-5f,
              "the trigger region is the disc: an arrow enters it as its tip reaches the rim");
static_assert(PlayField::flightDistance < PlayField::arrowThrowSpeed * PlayField::frameSeconds * PlayField::flightFrames,
              "the flight ends within the fifth frame");
