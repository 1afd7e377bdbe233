#pragma once

namespace engine {

// The shape of a tween over its normalised time. In* starts slow, Out* ends slow, InOut* does both.
// Back overshoots (1.70158), Elastic springs (period 0.3, 0.45 for InOut), Bounce bounces on the end.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Every tween eases like this unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for t in [0, 1] (t is clamped). Exactly 0 at t = 0 and 1 at t = 1; Back and Elastic
// leave [0, 1] in between.
float Evaluate(Ease ease, float t);

// The ease's name as written above ("OutQuad"), for log lines and test names.
const char* EaseName(Ease ease);

}  // namespace engine
