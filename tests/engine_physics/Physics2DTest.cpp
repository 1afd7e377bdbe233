/*
 * Checks which overlap reports the physics step delivers, to whom and in what order. Tests place
 * circles with Ball, step the engine and compare the lines that Listener components wrote to a
 * shared journal. OnEnter components act in the middle of a delivery by destroying, switching off,
 * clearing or adding objects, which tests that the batch under way copes with it. Positions are
 * chosen so that overlap can be worked out by hand: two circles meet when their centres are closer
 * than the sum of their radii.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/CircleCollider2D.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"

using namespace engine;

namespace {

// Points at the running test's notes, and is null between tests.
std::vector<std::string>* journal = nullptr;

// Writes "<tag>:<report>:<other object>" for every report it hears.
struct Listener : Component {
    std::string tag;
    explicit Listener(std::string t) : tag(std::move(t)) {}
    // Names the object of the other collider, so that object must still be readable while a report
    // is delivered.
    void Note(const char* what, Collider2D& other) {
        if (journal) journal->push_back(tag + ":" + what + ":" + other.attachedObject().name());
    }
    void OnTriggerEnter2D(Collider2D& other) override { Note("TriggerEnter", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(Collider2D& other) override { Note("CollisionEnter", other); }
    void OnCollisionExit2D(Collider2D& other) override { Note("CollisionExit", other); }
};

// Runs a step of the test's choosing on every entry it hears.
struct OnEnter : Component {
    std::function<void(Collider2D&)> action;
    // Acts in its place among the object's components: a Listener added after it hears the report
    // once the action is done.
    explicit OnEnter(std::function<void(Collider2D&)> a) : action(std::move(a)) {}
    void OnTriggerEnter2D(Collider2D& other) override { action(other); }
    void OnCollisionEnter2D(Collider2D& other) override { action(other); }
};

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &notes; }
    // The notes are declared after the engine and so destroyed before it. Clearing the pointer
    // keeps a late report from writing to a vector that is gone.
    void TearDown() override { journal = nullptr; }

    // The position is local, so with a parent it counts from there. The object belongs to the
    // engine, and the reference ends with Destroy or Clear.
    GameObject& Ball(const std::string& name, Vec2 at, float radius, bool trigger = false,
                     GameObject* parent = nullptr) {
        GameObject& o = engine.CreateObject(name, parent);
        o.transform().localPosition = at;
        auto& c = o.AddComponent<CircleCollider2D>(radius);
        c.isTrigger = trigger;
        return o;
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(notes.begin(), notes.end(), entry));
    }

    Engine engine;
    std::vector<std::string> notes;
};

TEST_F(Physics2DTest, EveryComponentOfBothObjectsHearsANewOverlapOnceEvenWhenDisabled) {
    GameObject& a = Ball("A", {0, 0}, 0.5f);
    a.AddComponent<Listener>("a1");
    a.AddComponent<Listener>("a2").SetEnabled(false);
    // The centres are 0.8 apart and the radii add up to 1, so the pair overlaps from the first
    // step.
    GameObject& b = Ball("B", {0.8f, 0}, 0.5f);
    b.AddComponent<Listener>("b").SetEnabled(false);

    engine.StepFrames(30);
    const std::vector<std::string> expected = {"a1:CollisionEnter:B", "a2:CollisionEnter:B", "b:CollisionEnter:A"};
    EXPECT_EQ(notes, expected) << "reported once, to enabled and disabled components alike, and never again "
                                  "while the pair stays overlapping";
    // Counts pairs of colliders, not the three components that heard of this one.
    EXPECT_EQ(Physics2D::Of(engine).reportedPairCount(), 1);
}

TEST_F(Physics2DTest, ReportedAgainOnlyAfterSeparationOrSwitchingOff) {
    // A way to end the overlap and the way to undo it. The loop runs both more than once, so on
    // has to restore exactly what off changed.
    struct Mode {
        const char* name;
        std::function<void(GameObject& b)> off;
        std::function<void(GameObject& b)> on;
    };
    const std::vector<Mode> modes = {
        {"moved apart", [](GameObject& b) { b.transform().localPosition = {3, 0}; },
         [](GameObject& b) { b.transform().localPosition = {0.8f, 0}; }},
        {"collider disabled", [](GameObject& b) { b.GetComponent<Collider2D>()->SetEnabled(false); },
         [](GameObject& b) { b.GetComponent<Collider2D>()->SetEnabled(true); }},
        {"object deactivated", [](GameObject& b) { b.SetActive(false); }, [](GameObject& b) { b.SetActive(true); }},
        {"parent deactivated", [](GameObject& b) { b.parent()->SetActive(false); },
         [](GameObject& b) { b.parent()->SetActive(true); }},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        // All modes share one engine, so the objects and notes of the mode before must go first.
        engine.Clear();
        notes.clear();
        Ball("A", {0, 0}, 0.5f).AddComponent<Listener>("a");
        // Stays at the origin, so B's local position is also its place in the world. Only the
        // parent mode needs it, but all modes use the same scene.
        GameObject& holder = engine.CreateObject("Holder");
        GameObject& b = Ball("B", {0.8f, 0}, 0.5f, false, &holder);
        b.AddComponent<Listener>("b");

        engine.StepFrames(3);
        EXPECT_EQ(Count("a:CollisionEnter:B"), 1);
        EXPECT_EQ(Count("b:CollisionEnter:A"), 1);

        mode.off(b);
        engine.StepFrames(3);
        EXPECT_EQ(Count("a:CollisionExit:B"), 1);
        EXPECT_EQ(Count("b:CollisionExit:A"), 1) << "the exit reaches the switched-off side too";
        EXPECT_EQ(Count("a:CollisionEnter:B"), 1);

        mode.on(b);
        engine.StepFrames(3);
        EXPECT_EQ(Count("a:CollisionEnter:B"), 2);
        EXPECT_EQ(Count("b:CollisionEnter:A"), 2);
        // Two entries, two exits and two entries again.
        EXPECT_EQ(notes.size(), 6u);

        // Off and on again between two frames still ends the pair: exit, then a fresh entry, in one batch.
        mode.off(b);
        mode.on(b);
        engine.Step();
        // Switching off is noticed even without a step in between, which adds two exits and two
        // entries: 6 + 4 = 10. Position is looked at only during a step, so the move there and
        // back leaves no trace.
        if (std::string(mode.name) != "moved apart") {
            ASSERT_EQ(notes.size(), 10u);
            const std::vector<std::string> tail(notes.end() - 4, notes.end());
            const std::vector<std::string> expected = {"a:CollisionExit:B", "b:CollisionExit:A",
                                                       "a:CollisionEnter:B", "b:CollisionEnter:A"};
            EXPECT_EQ(tail, expected);
        } else {
            EXPECT_EQ(notes.size(), 6u) << "a move the physics step never saw is no separation";
        }
    }
}

TEST_F(Physics2DTest, EitherTriggerMakesATriggerReport) {
    struct Case {
        bool aTrigger, bTrigger;
        const char* enter;
        const char* exit;
    };
    // The kind of report depends on the pair, not on the side: one trigger is enough for both
    // objects to hear the trigger form.
    const Case cases[] = {
        {false, false, "CollisionEnter", "CollisionExit"},
        {true, false, "TriggerEnter", "TriggerExit"},
        {false, true, "TriggerEnter", "TriggerExit"},
        {true, true, "TriggerEnter", "TriggerExit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "triggers " << c.aTrigger << c.bTrigger);
        engine.Clear();
        notes.clear();
        Ball("A", {0, 0}, 0.5f, c.aTrigger).AddComponent<Listener>("a");
        GameObject& b = Ball("B", {0, 0.9f}, 0.5f, c.bTrigger);
        b.AddComponent<Listener>("b");
        engine.Step();
        // The distance goes from 0.9 to 1.1, past the radius sum of 1, so this step ends the pair.
        b.transform().localPosition = {0, 1.1f};
        engine.Step();
        const std::string enter = c.enter, exit = c.exit;
        const std::vector<std::string> expected = {"a:" + enter + ":B", "b:" + enter + ":A", "a:" + exit + ":B",
                                                   "b:" + exit + ":A"};
        EXPECT_EQ(notes, expected);
    }
}

TEST_F(Physics2DTest, CollidersNotTakingPartReportNothingUntilSwitchedOn) {
    struct Case {
        const char* name;
        std::function<void(GameObject& b)> off;
        std::function<void(GameObject& b)> on;
    };
    const Case cases[] = {
        {"inactive object", [](GameObject& b) { b.SetActive(false); }, [](GameObject& b) { b.SetActive(true); }},
        {"inactive parent", [](GameObject& b) { b.parent()->SetActive(false); },
         [](GameObject& b) { b.parent()->SetActive(true); }},
        {"disabled collider", [](GameObject& b) { b.GetComponent<Collider2D>()->SetEnabled(false); },
         [](GameObject& b) { b.GetComponent<Collider2D>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Clear();
        notes.clear();
        Ball("A", {0, 0}, 0.5f, true).AddComponent<Listener>("a");
        GameObject& holder = engine.CreateObject("Holder");
        // Switched off before it is first stepped, and moved while off.
        GameObject& b = Ball("B", {5, 0}, 0.5f, false, &holder);
        b.AddComponent<Listener>("b");
        c.off(b);
        // One step with B off and far away, then the move: a position remembered from this step
        // would be wrong when B is switched on.
        engine.Step();
        b.transform().localPosition = {0.5f, 0};
        engine.StepFrames(10);
        EXPECT_TRUE(notes.empty());
        // The query is centred on B itself, so it would find B if that still took part. A is hit
        // because 0.5 is less than 0.5 + 0.1.
        EXPECT_EQ(Physics2D::Of(engine).OverlapCircle({0.5f, 0}, 0.1f), engine.Find("A")->GetComponent<Collider2D>());

        c.on(b);
        engine.StepFrames(3);
        const std::vector<std::string> expected = {"a:TriggerEnter:B", "b:TriggerEnter:A"};
        EXPECT_EQ(notes, expected) << "found where it was moved while off";
    }
}

TEST_F(Physics2DTest, ColliderAddedToAnInactiveObjectWaitsForActivation) {
    Ball("A", {0, 0}, 0.5f).AddComponent<Listener>("a");
    GameObject& b = engine.CreateObject("B");
    b.SetActive(false);
    b.AddComponent<CircleCollider2D>(0.5f);
    engine.StepFrames(5);
    EXPECT_TRUE(notes.empty());
    // The one body is A's; B's collider has none as long as its object is inactive.
    EXPECT_EQ(Physics2D::Of(engine).bodyCount(), 1) << "no body before the collider first takes part";
    b.SetActive(true);
    engine.Step();
    EXPECT_EQ(notes, std::vector<std::string>{"a:CollisionEnter:B"});
}

TEST_F(Physics2DTest, ChildColliderFollowsItsTurningScaledParent) {
    GameObject& disc = engine.CreateObject("Disc");
    disc.transform().localPosition = {3, 1};
    disc.transform().localScale = {2, 2, 1};
    GameObject& child = engine.CreateObject("Child", &disc);
    child.transform().localPosition = {1, 0};
    auto& collider = child.AddComponent<CircleCollider2D>(0.25f);
    // The offset belongs to the collider, so it is scaled and turned along with the child's own
    // position.
    collider.offset = {0, 0.5f};
    child.AddComponent<Listener>("child");

    // At 90 degrees: local (1, 0.5) scaled to (2, 1), turned to (-1, 2), moved to (2, 3); radius 0.25 x 2.
    const Vec2 expectedCentre{2, 3};
    Ball("Near", {2, 3.55f}, 0.1f, true);   // 0.55 from the centre: inside 0.5 + 0.1
    Ball("Far", {2, 3.65f}, 0.1f, true);    // 0.65: outside (the scale counts once, not squared)
    Ball("Unturned", {5, 2}, 0.1f, true);   // where the child would be without the parent's rotation

    std::vector<std::string> angleOfEntry;
    for (int angle = 0; angle < 360; angle += 30) {
        disc.transform().localRotation = static_cast<float>(angle);
        // Cleared at every angle, so that each note can be stored with the angle that caused it.
        notes.clear();
        engine.Step();
        for (const std::string& n : notes) angleOfEntry.push_back(std::to_string(angle) + " " + n);
    }
    const std::vector<std::string> expected = {"0 child:TriggerEnter:Unturned", "30 child:TriggerExit:Unturned",
                                               "90 child:TriggerEnter:Near", "120 child:TriggerExit:Near"};
    EXPECT_EQ(angleOfEntry, expected);

    disc.transform().localRotation = 90;
    // Worked out from the transforms as they stand, with no step since the disc was turned back to
    // 90 degrees.
    const Collider2D::Circle circle = collider.WorldCircle();
    EXPECT_NEAR(circle.center.x, expectedCentre.x, 1e-4);
    EXPECT_NEAR(circle.center.y, expectedCentre.y, 1e-4);
    EXPECT_FLOAT_EQ(circle.radius, 0.5f);
    std::vector<Collider2D*> found;
    // The last step saw the disc at 330 degrees, so the query must use the present position to
    // find the child. The child is 0.4 away with a reach of 0.6, Near 0.15 with a reach of 0.2,
    // and Far is out at 0.25.
    EXPECT_EQ(Physics2D::Of(engine).OverlapCircleAll({2, 3.4f}, 0.1f, found), 2) << "the child and Near";
    EXPECT_NE(std::find(found.begin(), found.end(), &collider), found.end());

    // A radius changed in play is picked up by the next step: 0.35 x 2 reaches Far too.
    collider.radius = 0.35f;
    notes.clear();
    engine.Step();
    // The radius is now 0.7, which reaches 0.8 from the centre together with 0.1 and so covers
    // both 0.55 and 0.65.
    EXPECT_EQ(notes, (std::vector<std::string>{"child:TriggerEnter:Near", "child:TriggerEnter:Far"}));
}

TEST_F(Physics2DTest, ObjectDestroyedByAnEarlierReportHearsNoMoreOfTheBatch) {
    GameObject& hunter = Ball("Hunter", {0, 0}, 1.0f);
    // The hunter's Listener runs after this and still reads the prey's name, so Destroy may doom
    // the object but must not free it during the report.
    hunter.AddComponent<OnEnter>([this](Collider2D& other) { engine.Destroy(other.attachedObject()); });
    hunter.AddComponent<Listener>("hunter");
    // Around the hunter, apart from each other. The hunter came first, so it hears each pair first.
    const std::pair<const char*, Vec2> prey[] = {{"B", {0.9f, 0}}, {"C", {-0.9f, 0}}, {"D", {0, 0.9f}}};
    for (const auto& [name, at] : prey) Ball(name, at, 0.3f).AddComponent<Listener>(std::string("prey ") + name);
    engine.Step();
    // Sorted because the order of the three pairs is not part of what is tested.
    std::sort(notes.begin(), notes.end());
    const std::vector<std::string> expected = {"hunter:CollisionEnter:B", "hunter:CollisionEnter:C",
                                               "hunter:CollisionEnter:D"};
    EXPECT_EQ(notes, expected) << "each prey was doomed before its own half of the report";
    EXPECT_EQ(engine.Find("B"), nullptr);
    // The bodies of the destroyed prey are gone by the end of the step, which leaves the hunter's.
    EXPECT_EQ(Physics2D::Of(engine).bodyCount(), 1);
    engine.StepFrames(3);
    EXPECT_EQ(notes.size(), 3u) << "destroyed colliders end their pairs without exits";
}

TEST_F(Physics2DTest, EntrySwitchedOffByAnEarlierReportOfTheBatchIsDropped) {
    // The way a failing arrow leaves: it puts itself away on its first contact.
    GameObject& arrow = Ball("Arrow", {0, 0}, 0.5f);
    // Added before the Listener, so the arrow is already inactive when its own Listener hears of
    // B.
    arrow.AddComponent<OnEnter>([&arrow](Collider2D&) { arrow.SetActive(false); });
    arrow.AddComponent<Listener>("arrow");
    Ball("B", {0.6f, 0}, 0.3f).AddComponent<Listener>("b");
    Ball("C", {-0.6f, 0}, 0.3f).AddComponent<Listener>("c");

    engine.Step();
    EXPECT_EQ(notes, (std::vector<std::string>{"arrow:CollisionEnter:B", "b:CollisionEnter:Arrow"}))
        << "a report once begun reaches both objects; the arrow's entry with C came too late";
    // The arrow is now off, so its pair with B ends with an exit on both sides.
    engine.StepFrames(2);
    EXPECT_EQ(notes, (std::vector<std::string>{"arrow:CollisionEnter:B", "b:CollisionEnter:Arrow",
                                               "arrow:CollisionExit:B", "b:CollisionExit:Arrow"}))
        << "no exit for the entry that was never delivered";

    notes.clear();
    // Replaces the action with one that does nothing; otherwise the arrow would put itself away
    // again on its first contact.
    arrow.GetComponent<OnEnter>()->action = [](Collider2D&) {};
    arrow.SetActive(true);
    engine.Step();
    std::sort(notes.begin(), notes.end());
    // The pair with C is reported now, although its first entry was dropped: it was not marked as
    // told.
    EXPECT_EQ(notes, (std::vector<std::string>{"arrow:CollisionEnter:B", "arrow:CollisionEnter:C",
                                               "b:CollisionEnter:Arrow", "c:CollisionEnter:Arrow"}));
}

TEST_F(Physics2DTest, SceneClearedInsideAReportIsNotTouchedAfterwards) {
    int heard = 0;
    auto clearAll = [this, &heard](Collider2D&) {
        ++heard;
        engine.Clear();
    };
    for (const char* name : {"A", "B", "C"}) {
        // All three sit on one spot, so the step finds three pairs, and the first report clears
        // the scene with the others still waiting.
        GameObject& o = Ball(name, {0, 0}, 0.5f);
        o.AddComponent<OnEnter>(clearAll);
        o.AddComponent<Listener>(name);
    }
    engine.Step();
    EXPECT_EQ(heard, 1) << "the rest of the batch belonged to freed objects";
    // Each Listener comes after an OnEnter on its object, so an empty journal shows that the
    // delivery stopped even within the object being told.
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(Physics2D::Of(engine).bodyCount(), 0);
    // Stepping the emptied scene would bring out anything the physics still held of the old
    // objects.
    engine.StepFrames(2);
}

TEST_F(Physics2DTest, AnErrorInOneReportDoesNotStopTheOthers) {
    struct Thrower : Component {
        void OnCollisionEnter2D(Collider2D&) override { throw std::runtime_error("bad arrow"); }
    };
    GameObject& a = Ball("A", {0, 0}, 0.5f);
    // Added before A's Listener, so the error comes first and must hold up neither the next
    // component of the same object nor the other object.
    a.AddComponent<Thrower>();
    a.AddComponent<Listener>("a");
    Ball("B", {0.5f, 0}, 0.5f).AddComponent<Listener>("b");
    LogCapture log;
    engine.Step();
    EXPECT_EQ(notes, (std::vector<std::string>{"a:CollisionEnter:B", "b:CollisionEnter:A"}));
    ASSERT_EQ(log.Errors(), 1) << log.Dump();
    // The single log line has to name the component type as well as the method that failed.
    EXPECT_TRUE(log.Contains("Thrower")) << log.Dump();
    EXPECT_TRUE(log.Contains("OnCollisionEnter2D: bad arrow")) << log.Dump();
}

TEST_F(Physics2DTest, CollidersAddedInsideAReportJoinTheNextStep) {
    constexpr int kSpawned = 300;  // more than the buffers hold at first, so they grow mid-delivery
    GameObject& a = Ball("A", {0, 0}, 0.5f);
    a.AddComponent<Listener>("a");
    // The grid has 15 rows of 20 circles, 0.03 apart with a radius of 0.01, so they do not touch
    // one another. Its farthest corner is about 0.37 from A's centre, well inside the radius of
    // 0.5.
    a.AddComponent<OnEnter>([this](Collider2D& other) {
        // A also hears each spawned circle in the next step; without this check every one of them
        // would spawn 300 more.
        if (other.attachedObject().name() != "B") return;
        // A grid inside A, apart from each other.
        for (int i = 0; i < kSpawned; ++i)
            Ball("Spawned", {-0.3f + 0.03f * static_cast<float>(i % 20), -0.21f + 0.03f * static_cast<float>(i / 20)},
                 0.01f, true);
    });
    Ball("B", {0.5f, 0}, 0.5f);
    engine.Step();
    EXPECT_EQ(notes, std::vector<std::string>{"a:CollisionEnter:B"});
    engine.Step();
    EXPECT_EQ(Count("a:TriggerEnter:Spawned"), kSpawned);
    // The 300 spawned circles, A and B.
    EXPECT_EQ(Physics2D::Of(engine).bodyCount(), kSpawned + 2);
}

TEST_F(Physics2DTest, PhysicsStandsWhileTheClockStands) {
    Ball("A", {0, 0}, 0.5f).AddComponent<Listener>("a");
    GameObject& b = Ball("B", {3, 0}, 0.5f);
    engine.Step();
    // Frames still run at a time scale of 0, but the physics step does not, so B's move goes
    // unseen until the clock runs again.
    engine.clock().timeScale = 0;
    b.transform().localPosition = {0.5f, 0};
    engine.StepFrames(5);
    EXPECT_TRUE(notes.empty());
    engine.clock().timeScale = 1;
    engine.Step();
    // A single entry, found from where B stands now; the five frames without physics are not made
    // up for.
    EXPECT_EQ(notes, std::vector<std::string>{"a:CollisionEnter:B"});
}

}  // namespace
