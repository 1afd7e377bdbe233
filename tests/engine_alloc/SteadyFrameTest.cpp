/*
 * Checks the allocation counter against known allocations, then uses it to hold two pieces of
 * per-frame engine work to no operator new at all. The engine tests first run the work until its
 * storage has grown, count a further run between Start and Stop, and then check that the counted
 * run did its job. Assertions come after Stop, so what the test framework allocates for them stays
 * out of the tally.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "bench/BenchScene.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Tween.h"
#include "engine/WorldDrawList.h"
#include "engine/backend/headless/HeadlessBackend.h"

using namespace engine;

namespace {

// Kept where the optimiser cannot prove nobody looks, so that no allocation below is elided.
void* volatile sink = nullptr;
void* (*volatile cMalloc)(std::size_t) = std::malloc;
void* (*volatile cCalloc)(std::size_t, std::size_t) = std::calloc;
void (*volatile cFree)(void*) = std::free;

// An alignment of 64 is above what plain operator new promises on common platforms, so new Wide
// goes to the align_val_t overloads.
struct alignas(64) Wide {
    char bytes[64];
};

TEST(AllocationCounterTest, SeesEveryFormOfAllocation) {
    struct Case {
        const char* name;
        std::function<void()> allocate;
        // True for cases that call the C functions directly; they are skipped where only operator
        // new is counted.
        bool cLevel;
    };
    // Each case allocates once and frees once. The string has 100 characters so that it cannot fit
    // in the string object's own small buffer. The table and its std::function objects are built
    // before counting starts.
    const std::vector<Case> cases = {
        {"new", [] { sink = new int(1); delete static_cast<int*>(sink); }, false},
        {"new[]", [] { sink = new int[8]; delete[] static_cast<int*>(sink); }, false},
        {"nothrow new", [] { sink = new (std::nothrow) int(1); delete static_cast<int*>(sink); }, false},
        {"nothrow new[]", [] { sink = new (std::nothrow) int[8]; delete[] static_cast<int*>(sink); }, false},
        {"aligned new", [] { sink = new Wide; delete static_cast<Wide*>(sink); }, false},
        {"aligned new[]", [] { sink = new Wide[2]; delete[] static_cast<Wide*>(sink); }, false},
        {"aligned nothrow new", [] { sink = new (std::nothrow) Wide; delete static_cast<Wide*>(sink); }, false},
        {"a long string", [] { std::string s(100, 'x'); sink = s.data(); }, false},
        {"malloc", [] { sink = cMalloc(24); cFree(sink); }, true},
        {"calloc", [] { sink = cCalloc(3, 8); cFree(sink); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cLevel && !AllocationCounter::countsCAllocations()) continue;
        AllocationCounter::Start();
        c.allocate();
        const AllocationCounter::Tally t = AllocationCounter::Stop();
        // The total adds operator new and C allocations, so an operator new that also went through
        // the counted malloc would show up here as 2.
        EXPECT_EQ(t.total(), 1);
        EXPECT_EQ(t.frees, 1);
    }
}

TEST(SteadyFrameTest, AFrameOfTheBenchSceneAllocatesNothing) {
    Engine engine;
    HeadlessBackend backend;
    engine.SetBackend(&backend);
    BenchScene scene(engine);

    // Pools, buffers and Box2D's blocks grow to their size while the flyers go round a few times.
    engine.StepFrames(600);
    // Zero allocations would prove little on a half-empty scene, so the full load of bodies and
    // tweens is required before counting.
    ASSERT_EQ(Physics2D::Of(engine).bodyCount(), BenchScene::kColliders);
    ASSERT_EQ(Tweens::Of(engine).activeCount(), BenchScene::kTweens);

    constexpr int kFrames = 300;  // 5 game seconds
    const BenchScene::Counts before = scene.counts();
    AllocationCounter::Start();
    engine.StepFrames(kFrames);
    const AllocationCounter::Tally tally = AllocationCounter::Stop();
    const BenchScene::Counts after = scene.counts();

    EXPECT_EQ(tally.news, 0);
    EXPECT_EQ(tally.cAllocs, 0);
    EXPECT_EQ(tally.frees, 0);
    // Prints only if an operator new happened; with C allocations or frees alone there is no stack
    // to show.
    if (tally.total() + tally.frees > 0) AllocationCounter::PrintFirstStack();

    // ... while the scene really did its work.
    EXPECT_EQ(after.updates - before.updates, static_cast<long>(BenchScene::kObjects) * kFrames);
    EXPECT_GT(after.enters - before.enters, 100);
    EXPECT_GT(after.exits - before.exits, 100);
    // Over 300 frames, 50 invocations per ticker is one every 6 frames, or 0.1 game seconds; the
    // 20 routine steps below are one every 15 frames, or 0.25 seconds.
    EXPECT_EQ(after.invocations - before.invocations, BenchScene::kTickers * 50);
    EXPECT_EQ(after.routineSteps - before.routineSteps, BenchScene::kTickers * 20);
    EXPECT_EQ(Tweens::Of(engine).activeCount(), BenchScene::kTweens);
}

// The page's backend gathers the world's renderers every frame into a list it keeps.
TEST(SteadyFrameTest, GatheringTheWorldIntoAKeptListAllocatesNothing) {
    Screen::Reset();
    Engine engine;
    Camera camera;
    // Positions repeat every 15 arrows and sorting orders every 4, so the pair repeats only after
    // 60. The 40 arrows therefore share places and layers, but no two share both.
    for (int i = 0; i < 40; ++i) {
        GameObject& o = engine.CreateObject("Arrow" + std::to_string(i));
        o.transform().localPosition = {static_cast<float>(i % 5), 0, static_cast<float>(i % 3)};
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = Sprite::Create("arrow", {20, 200});
        r.sortingOrder = i % 4;
    }
    engine.CreateObject("Count").AddComponent<TextMesh>().text = "12";

    std::vector<WorldDrawItem> kept;
    WorldDrawList::Collect(engine, camera, kept);  // the list grows to its size
    AllocationCounter::Start();
    // Nothing in the scene changed since the first call, so the list already has the capacity it
    // needs.
    WorldDrawList::Collect(engine, camera, kept);
    const AllocationCounter::Tally tally = AllocationCounter::Stop();
    // Only operator new is checked here; C allocations and frees are left out.
    EXPECT_EQ(tally.news, 0);
    if (tally.news > 0) AllocationCounter::PrintFirstStack();

    // The same items in the same order as a list of its own.
    const std::vector<WorldDrawItem> fresh = WorldDrawList::Collect(engine, camera);
    // 40 arrows and one text. These are ASSERTs because the loop below indexes both lists by the
    // size of one.
    ASSERT_EQ(kept.size(), 41u);
    ASSERT_EQ(fresh.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].sprite, fresh[i].sprite);
        EXPECT_EQ(kept[i].text, fresh[i].text);
        EXPECT_EQ(kept[i].treeOrder, fresh[i].treeOrder);
    }
}

}  // namespace
