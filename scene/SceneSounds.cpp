/*
 * Gives the scene's audio and music controllers their clips. Apply asks Clip for each sound by
 * name, and Clip keeps what it makes in a static map, so a second scene gets the same clips.
 * Whether the synth is used is settled at compile time, by the presence of its header.
 */
#include "scene/SceneSounds.h"

#include <map>
#include <memory>
#include <string>

#include "feedback/AudioController.h"
#include "feedback/BGMusicController.h"

#if __has_include("engine/SoundSynth.h")
#include "engine/SoundSynth.h"
#define GYRELANCE_SCENE_SYNTH 1
#endif

namespace {
// Lengths of the clips when there are no samples to give them one.
constexpr float kClickSeconds = 0.08f;
constexpr float kShotSeconds = 0.25f;
constexpr float kFailSeconds = 1.2f;
constexpr float kSuccessSeconds = 1.6f;
constexpr float kMusicSeconds = 24.0f;
}  // namespace

bool SceneSounds::synthesised() {
#ifdef GYRELANCE_SCENE_SYNTH
    return true;
#else
    return false;
#endif
}

engine::AudioClipRef SceneSounds::Clip(std::string_view name, float lengthWithoutSamples) {
    // The music alone is a million samples: make each sound once, not once per scene.
    static std::map<std::string, engine::AudioClipRef, std::less<>> made;
    // The map's std::less<> comparator lets the string_view be looked up without building a
    // std::string first.
    if (auto found = made.find(name); found != made.end()) return found->second;
    engine::AudioClipRef clip;
#ifdef GYRELANCE_SCENE_SYNTH
    clip = engine::SoundSynth::Make(name);
#endif
    // Reached without the synth, and also when the synth returns no clip for this name. Only here
    // does the length count, such as 0.08 seconds for the click.
    if (!clip) clip = engine::AudioClip::Create(std::string(name), lengthWithoutSamples);
    made.emplace(std::string(name), clip);
    return clip;
}

void SceneSounds::Apply(const FeedbackBuilders::Parts& parts) {
    if (AudioController* audio = parts.audioController) {
        audio->clip_click = Clip(FeedbackBuilders::kClickClip, kClickSeconds);
        audio->clip_shoot = Clip(FeedbackBuilders::kShootClip, kShotSeconds);
        audio->clip_fail = Clip(FeedbackBuilders::kFailClip, kFailSeconds);
        audio->clip_success = Clip(FeedbackBuilders::kSuccessClip, kSuccessSeconds);
    }
    if (BGMusicController* music = parts.musicController)
        music->clip_bgmusic = Clip(FeedbackBuilders::kMusicClip, kMusicSeconds);
}
