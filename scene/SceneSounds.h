#pragma once

#include <string_view>

#include "engine/Audio.h"
#include "feedback/FeedbackBuilders.h"

// The scene's sound clips under the names every backend knows ("ButtonClick", "ArrowShot", "LevelFail",
// "LevelComplete", "BGMusic"): synthesised samples where the engine makes them, so that headless runs play
// the very sounds a window would, else clips that have only their length.
class SceneSounds {
public:
    // Made once per run and shared: clips never change once made.
    static engine::AudioClipRef Clip(std::string_view name, float lengthWithoutSamples);
    // Gives the effects and the music the scene's clips.
    static void Apply(const FeedbackBuilders::Parts& parts);
    // Whether the clips carry samples in this build.
    static bool synthesised();
};
