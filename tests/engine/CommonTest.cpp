/*
 * Pins down the shared helpers: how a component class comes by its single instance, how an event
 * copes with callbacks that change its list during a raise, and that a seeded shuffle repeats
 * itself. The singleton tests need a live Engine, because instances belong to its objects and a
 * duplicate goes only when a frame is stepped; the event and shuffle tests run without one.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "common/Extensions.h"
#include "common/Singleton.h"
#include "common/StaticEvent.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

struct Manager : Singleton<Manager> {
    int value = 0;
};

// Replaces the base class's Awake and registers directly, so a second one is not treated as a
// duplicate and both objects survive the frame.
struct SelfMade : Singleton<SelfMade> {
    void Awake() override { RegisterInstance(); }
};

TEST(SingletonTest, FindsTheSceneOneOrCreatesAController) {
    Engine engine;
    GameObject& holder = engine.CreateObject("Holder");
    holder.SetActive(false);
    Manager& placed = holder.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &placed) << "found even while its object is switched off";
    // Clearing the scene destroys the placed manager. Instance must not hand out the old pointer
    // afterwards, but build a new object.
    engine.Clear();
    Manager* made = Manager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Controller");
}

TEST(SingletonTest, ANewcomerLosesItsWholeObjectAtTheEndOfTheFrame) {
    Engine engine;
    Manager& first = engine.CreateObject("First").AddComponent<Manager>();
    GameObject& second = engine.CreateObject("Second");
    engine.CreateObject("Child", &second);
    second.AddComponent<Manager>();
    // The duplicate is only marked so far: its object can be found until the step below carries
    // out the destruction, child included.
    EXPECT_NE(engine.Find("Second"), nullptr);
    engine.Step();
    EXPECT_EQ(engine.Find("Second"), nullptr);
    EXPECT_EQ(engine.Find("Child"), nullptr);
    EXPECT_EQ(Manager::Instance(), &first);
}

TEST(SingletonTest, SubclassesWithTheirOwnCreationStepSkipTheCheck) {
    Engine engine;
    engine.CreateObject("One").AddComponent<SelfMade>();
    engine.CreateObject("Two").AddComponent<SelfMade>();
    engine.Step();
    EXPECT_NE(engine.Find("Two"), nullptr);
}

TEST(StaticEventTest, AddRemoveRaise) {
    StaticEvent<int> event;
    event.Raise(1);  // nobody listens: nothing happens
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    event.Add(&ownerA, [&](int v) { a += v; });
    // The owner's address is the key for removal. This listener hears 2 and leaves, so b stays at
    // 2 while a goes on to 2 + 3 = 5.
    event.Add(&ownerB, [&](int v) {
        b += v;
        event.Remove(&ownerB);  // removing itself while raised
    });
    event.Raise(2);
    event.Raise(3);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
    event.Remove(&ownerA);
    event.Raise(4);
    EXPECT_EQ(a, 5);
    EXPECT_TRUE(event.empty());
}

TEST(StaticEventTest, ACallbackThatAddsListenersWhileRaisedKeepsRunningOnItsOwnState) {
    struct Scene {
        StaticEvent<int> event;
        std::vector<int> owners = std::vector<int>(64);
        int finished = 0;
    } scene;
    // A callback small enough to live inside its function object, reading its capture after the list of
    // callbacks has grown under it: the capture must still be its own.
    Scene* captured = &scene;
    scene.event.Add(&scene.owners[0], [captured](int) {
        for (std::size_t i = 1; i < captured->owners.size(); ++i) captured->event.Add(&captured->owners[i], [](int) {});
        ++captured->finished;
    });
    // The list holds one callback when this raise starts and 64 when it ends, 63 of them added
    // from inside the call.
    scene.event.Raise(1);
    EXPECT_EQ(scene.finished, 1);
    EXPECT_EQ(scene.event.count(), scene.owners.size()) << "the listeners added while raised are kept";
    int heard = 0;
    scene.event.Add(&heard, [&heard](int) { ++heard; });
    scene.event.Raise(2);
    EXPECT_EQ(heard, 1) << "and heard from the next raise on";
    EXPECT_EQ(scene.finished, 2);
}

TEST(ShuffleTest, SeededShuffleIsFixedAndAPermutation) {
    // The generator's first values for seed 0 are fixed by its formulation.
    SeededRandom rng(0);
    EXPECT_EQ(rng.NextRaw(), 1559595546);

    std::vector<int> a(230), b(230);
    std::iota(a.begin(), a.end(), 11);
    std::iota(b.begin(), b.end(), 11);
    Extensions::Shuffle(a, 1000);
    Extensions::Shuffle(b, 1000);
    EXPECT_EQ(a, b);
    // Sorting must give back 11 to 240, which shows that no value was lost or doubled.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(230);
    std::iota(expected.begin(), expected.end(), 11);
    EXPECT_EQ(sorted, expected);
    std::vector<int> c = expected;
    Extensions::Shuffle(c, 1500);
    // Without a differing seed giving a different order, the equality of a and b would also hold
    // for a shuffle that ignores its seed.
    EXPECT_NE(a, c);
    std::vector<int> one{7};
    Extensions::Shuffle(one, 3);
    EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
