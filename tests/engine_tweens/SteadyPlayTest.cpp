/*
 * Plays a hit effect over and over and requires that, once warmed up, it allocates no memory. Each
 * hit starts tweens whose completion steps start further tweens, plus a one-shot sound, so the
 * count covers stepping, chaining and the audio journal together. A warm-up run fills the tween
 * pool first; the counted run must leave its size unchanged.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "AllocationCounter.h"

using namespace engine;

namespace {

// The hit effect's shape: three tweens that each start their way back on completion, and a sound.
struct HitEffect : Component {
    Transform* label = nullptr;
    Transform* disc = nullptr;
    AudioSource* sound = nullptr;
    AudioClipRef clip;
    float overlay = 0;
    int finished = 0;

    void Hit() {
        // Without the kills, a hit within the 12 frames of the last effect would leave two tweens
        // moving the same transform. The overlay tween is not killed, so finished counts
        // overlapped effects too.
        Tweens::Kill(label);
        Tweens::Kill(disc);
        DOLocalMoveY(*label, 1.1f, 0.1f).OnComplete([this] { DOLocalMoveY(*label, 1, 0.1f); });
        DOLocalMoveY(*disc, 1.6f, 0.1f).OnComplete([this] { DOLocalMoveY(*disc, 1.5f, 0.1f); });
        Tweens::To(
                gameObject(), &overlay, [this] { return overlay; }, [this](float v) { overlay = v; }, 0.3f, 0.1f)
                .OnComplete([this] {
                    Tweens::To(
                            gameObject(), &overlay, [this] { return overlay; }, [this](float v) { overlay = v; }, 0,
                            0.1f)
                            .OnComplete([this] { ++finished; });
                });
        sound->PlayOneShot(clip, 1);
    }
};

TEST(SteadyPlayTest, RepeatedHitEffectsAllocateNothingAfterWarmUp) {
    Engine engine;
    GameObject& label = engine.CreateObject("Label");
    GameObject& disc = engine.CreateObject("Disc");
    GameObject& controller = engine.CreateObject("Controller");
    auto& effect = controller.AddComponent<HitEffect>();
    effect.label = &label.transform();
    effect.disc = &disc.transform();
    effect.sound = &controller.AddComponent<AudioSource>();
    effect.clip = AudioClip::Create("shoot", 0.3f);

    // Hits at varying spacing, some overlapping the previous effect.
    auto play = [&](int hits) {
        for (int i = 0; i < hits; ++i) {
            effect.Hit();
            engine.StepFrames(3 + i % 17);
        }
    };
    // Spacing runs from 3 to 19 frames and repeats after 17 hits, so 60 hits go through each
    // spacing at least three times.
    play(60);
    const int pool = Tweens::current().poolSize();

    AllocationCounter::Start();
    play(400);
    const AllocationCounter::Tally tally = AllocationCounter::Stop();

    // Checks come after Stop, since a gtest assertion may itself allocate.
    EXPECT_EQ(tally.total(), 0) << tally.news << " operator new, " << tally.cAllocs << " C allocations";
    EXPECT_EQ(Tweens::current().poolSize(), pool);
    EXPECT_GT(effect.finished, 0);
    EXPECT_GE(Audio::journal().size(), 400u);
}

}  // namespace
