#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/BitCast.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Points at the running test's notes and is null outside the SceneTest fixture, where a Recorder
// then writes nothing.
std::vector<std::string>* journal = nullptr;

// Notes the notifications it gets as "tag.Name", so that several recorders can share one journal
// and still be told apart.
struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Note(const std::string& what) {
        if (journal) journal->push_back(tag + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &notes; }
    // Needed before the members go: notes is declared after the engine and so destroyed first, and
    // a recorder destroyed along with the engine would otherwise write into a dead vector.
    void TearDown() override { journal = nullptr; }
    Engine engine;
    std::vector<std::string> notes;
};

TEST_F(SceneTest, NotificationsComeInLifeOrder) {
    GameObject& o = engine.CreateObject("A");
    o.AddComponent<Recorder>("a");
    engine.Step();
    engine.Step();
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    // Asked for after two frames. The third frame still updates the object, which is why a third
    // "a.Update" comes before OnDisable and OnDestroy.
    engine.Destroy(o);
    EXPECT_EQ(engine.Find("A"), &o) << "destroy takes effect at the end of the frame";
    engine.Step();
    EXPECT_EQ(engine.Find("A"), nullptr);
    const std::vector<std::string> expected = {"a.Awake",  "a.OnEnable", "a.Start",     "a.Update",
                                               "a.Update", "a.Pause",    "a.Resume",    "a.Quit",
                                               "a.Update", "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(notes, expected);
}

TEST_F(SceneTest, InactiveObjectWaitsForActivationAndChildrenFollowParent) {
    GameObject& parent = engine.CreateObject("P");
    parent.SetActive(false);
    // The child is active itself but inactive in the hierarchy through its parent, so its recorder
    // gets not even Awake.
    GameObject& child = engine.CreateObject("C", &parent);
    child.AddComponent<Recorder>("c");
    engine.Step();
    EXPECT_TRUE(notes.empty()) << "nothing is notified while inactive in the hierarchy";
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    engine.Step();
    // No frame runs after these two calls, so the last OnDisable and OnEnable are sent at once.
    // Awake and Start are not repeated.
    parent.SetActive(false);
    parent.SetActive(true);
    const std::vector<std::string> expected = {"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.OnDisable",
                                               "c.OnEnable"};
    EXPECT_EQ(notes, expected);
}

// Adds a component to its own object while being woken.
struct Builder : Recorder {
    using Recorder::Recorder;
    void Awake() override {
        Note("Awake");
        gameObject().AddComponent<Recorder>("made");
        Note("AwakeDone");
    }
};

TEST_F(SceneTest, EachComponentAddedToAnActiveObjectIsWokenAndEnabledOnceInItsTurn) {
    GameObject& o = engine.CreateObject("A");
    o.AddComponent<Recorder>("a");
    o.AddComponent<Recorder>("b");
    // A component added from another's Awake is woken then; the other is enabled after its Awake has ended.
    o.AddComponent<Builder>("s");
    engine.Step();
    const std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "b.Awake",         "b.OnEnable",
                                               "s.Awake", "made.Awake", "made.OnEnable", "s.AwakeDone",
                                               "s.OnEnable"};
    const std::vector<std::string> woken(notes.begin(), notes.begin() + std::min(notes.size(), expected.size()));
    EXPECT_EQ(woken, expected);
    for (const char* tag : {"a", "b", "s", "made"})
        EXPECT_EQ(std::count(notes.begin(), notes.end(), std::string(tag) + ".Start"), 1) << tag;
    EXPECT_EQ(notes.size(), expected.size() + 4 + 4) << "four starts and four updates, nothing else";
}

// An object keeps its rect transform and canvas at hand, and other final types are told by their type:
// lookups answer the first component of the kind asked for, as a walk over the components does.
TEST_F(SceneTest, ComponentLookupAnswersTheFirstOfTheKindAskedFor) {
    GameObject& o = engine.CreateObject("Panel");
    o.SetActive(false);  // no Awake: an image would add a rect transform of its own
    const GameObject& seen = o;
    EXPECT_EQ(o.GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(o.GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(o.GetComponent<Image>(), nullptr);
    Image& first = o.AddComponent<Image>();
    Image& second = o.AddComponent<Image>();
    RectTransform& rect = o.AddComponent<RectTransform>();
    o.AddComponent<RectTransform>();  // a second one is never the answer
    EXPECT_EQ(o.GetComponent<RectTransform>(), &rect);
    EXPECT_EQ(seen.GetComponent<const RectTransform>(), &rect);
    EXPECT_EQ(&RectTransform::Of(o), &rect);
    EXPECT_EQ(o.components().size(), 4u) << "Of adds none when there is one";
    EXPECT_EQ(o.GetComponent<Image>(), &first);
    EXPECT_EQ(o.GetComponent<Graphic>(), &first);
    EXPECT_EQ(o.GetComponent<Text>(), nullptr);
    EXPECT_EQ(o.GetComponent<Canvas>(), nullptr);
    Canvas& canvas = o.AddComponent<Canvas>();
    EXPECT_EQ(o.GetComponent<Canvas>(), &canvas);
    EXPECT_EQ(o.GetComponentInParent<Canvas>(), &canvas);
    std::vector<Image*> images;
    o.GetComponents<Image>(images);
    EXPECT_EQ(images, (std::vector<Image*>{&first, &second}));

    GameObject& label = engine.CreateObject("Label", &o);
    EXPECT_EQ(label.GetComponentInParent<Canvas>(), &canvas);
    EXPECT_EQ(label.GetComponent<RectTransform>(), nullptr);
    RectTransform& made = RectTransform::Of(label);
    EXPECT_EQ(label.GetComponent<RectTransform>(), &made);
}

// Switching the component off and on is notified directly. The frame in between adds no Update,
// and neither Awake nor Start comes again.
TEST_F(SceneTest, DisabledComponentIsNotUpdatedButStaysAwake) {
    GameObject& o = engine.CreateObject("A");
    auto& r = o.AddComponent<Recorder>("a");
    engine.Step();
    notes.clear();
    r.SetEnabled(false);
    engine.Step();
    r.SetEnabled(true);
    engine.Step();
    const std::vector<std::string> expected = {"a.OnDisable", "a.OnEnable", "a.Update"};
    EXPECT_EQ(notes, expected);
}

// Both lookups leave out components on inactive objects by default; passing true includes them,
// which turns the count from 1 into 2.
TEST_F(SceneTest, FindByTypeSkipsInactiveUnlessAsked) {
    GameObject& a = engine.CreateObject("A");
    a.SetActive(false);
    auto& hidden = a.AddComponent<Recorder>("hidden");
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(true), &hidden);
    GameObject& b = engine.CreateObject("B");
    auto& shown = b.AddComponent<Recorder>("shown");
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), &shown);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 2u);
}

// Turning a point skips the library's cosine and sine at a zero angle, and must still give the very bits they
// would (the sign of a zero included), or placing copies under unturned parents would move them.
TEST(RotateTest, AnyAngleZeroIncludedGivesTheBitsOfTheLibrarysCosineAndSine) {
    auto bits = [](Vec2 v) { return std::pair{BitCast<std::uint32_t>(v.x), BitCast<std::uint32_t>(v.y)}; };
    const float angles[] = {0.0f, -0.0f, 1e-44f, 90.0f, -37.5f, 360.0f};
    const Vec2 points[] = {{-0.0f, 3}, {2, -0.0f}, {0, 0}, {-0.0f, -0.0f}, {-1.5f, 2}};
    for (float degrees : angles)
        for (Vec2 v : points) {
            const float r = degrees * Mathf::Deg2Rad;
            const float c = std::cos(r), s = std::sin(r);
            EXPECT_EQ(bits(Rotate(v, degrees)), bits(Vec2{v.x * c - v.y * s, v.x * s + v.y * c}))
                << degrees << " degrees, (" << v.x << ", " << v.y << ")";
        }
}

TEST_F(SceneTest, SiblingOrderAndReparentingKeepWorldPosition) {
    GameObject& root = engine.CreateObject("Root");
    GameObject& a = engine.CreateObject("A", &root);
    GameObject& b = engine.CreateObject("B", &root);
    // A was created first and sits at index 0. Moving it last puts it at index 1 and lets B slide
    // down to 0.
    a.transform().SetAsLastSibling();
    EXPECT_EQ(&root.child(1), &a);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 0);

    GameObject& disc = engine.CreateObject("Disc");
    disc.transform().localPosition = {0, 1.5f, 0};
    disc.transform().localRotation = 90;
    GameObject& arrow = engine.CreateObject("Arrow");
    arrow.transform().localPosition = {0, 0.5f, 0};
    // Passing true keeps the world position, so the local one must be worked out against the
    // turned parent. The arrow lies 1 below the disc's centre, which in the disc's frame, turned
    // by 90 degrees, is (-1, 0).
    arrow.transform().SetParent(&disc.transform(), true);
    EXPECT_NEAR(arrow.transform().position().y, 0.5f, 1e-5);
    EXPECT_NEAR(arrow.transform().position().x, 0.0f, 1e-5);
    // The disc turns a quarter anticlockwise: the arrow, now its child, turns with it around the disc's centre
    // from straight below it to its right.
    disc.transform().localRotation += 90;
    // The disc now stands at 180 degrees, so the local (-1, 0) becomes an offset of (1, 0) from
    // the centre at (0, 1.5), giving (1, 1.5).
    EXPECT_NEAR(arrow.transform().position().x, 1.0f, 1e-5);
    EXPECT_NEAR(arrow.transform().position().y, 1.5f, 1e-5);
    EXPECT_NEAR(arrow.transform().rotation(), 90, 1e-4);
}

TEST_F(SceneTest, DelayedDestroyCountsGameSeconds) {
    GameObject& o = engine.CreateObject("A");
    engine.Destroy(o, 0.5f);
    // At 0.45 seconds the delay of 0.5 has not run out; the next 0.1 takes the clock to 0.55, past
    // it.
    engine.RunFor(0.45);
    EXPECT_NE(engine.Find("A"), nullptr);
    engine.RunFor(0.1);
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(SceneTest, DestroyingParentAndChildInOneFrameIsSafe) {
    GameObject& parent = engine.CreateObject("P");
    GameObject& child = engine.CreateObject("C", &parent);
    child.AddComponent<Recorder>("c");
    // The child is due for destruction twice, by its own request and as part of its parent, yet
    // may be told OnDestroy only once.
    engine.Destroy(child);
    engine.Destroy(parent);
    engine.Step();
    EXPECT_EQ(engine.rootCount(), 0);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "c.OnDestroy"), 1);
}

// Counts before it throws, so the counter shows that the component is still updated after its
// first error.
struct Thrower : Component {
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

TEST_F(SceneTest, ErrorInANotificationIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto& t = engine.CreateObject("T").AddComponent<Thrower>();
    // Created after the thrower and so updated after it: its two updates show that an error does
    // not cut the rest of the frame short.
    engine.CreateObject("R").AddComponent<Recorder>("r");
    engine.StepFrames(2);
    EXPECT_EQ(t.updates, 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 2);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "r.Update"), 2);
}

}  // namespace

namespace {

// Only components that declare Update take part in the frame's updates, in creation order, however the
// declaration is reached (inherited, or private and out of the engine's sight).
struct Quiet : Component {};
// Writes its id through a pointer that has to be set before the first frame, as Update does not
// check it for null.
struct Loud : Component {
    std::vector<int>* log = nullptr;
    int id = 0;
    void Update() override { log->push_back(id); }
};
// Declares nothing itself, so its Update is reached only by inheritance.
struct LoudChild : Loud {};
// Its override is private, so it can be called only through the base class's virtual function, and
// detection must not need access to it.
struct Secretive : Component {
    std::vector<int>* log = nullptr;
    int id = 0;

private:
    void Update() override { log->push_back(id); }
};

static_assert(!GameObject::HasOwnUpdate<Quiet>());
static_assert(GameObject::HasOwnUpdate<Loud>());
static_assert(GameObject::HasOwnUpdate<LoudChild>());
static_assert(GameObject::HasOwnUpdate<Secretive>());
static_assert(!GameObject::HasOwnStart<Quiet>());
static_assert(!GameObject::HasOwnStart<Loud>());
static_assert(GameObject::HasOwnStart<Recorder>());

TEST(UpdateOrderTest, DeclaredUpdatesRunInCreationOrderAndLeaveWithTheirObjects) {
    Engine engine;
    std::vector<int> log;
    // Odd ids get the inheriting type and even ones the declaring type, so both kinds are mixed in
    // one order. The result is a reference to the common base, so no component is copied.
    auto loud = [&](GameObject& o, int id) -> Loud& {
        Loud& c = id % 2 ? o.AddComponent<LoudChild>() : o.AddComponent<Loud>();
        c.log = &log;
        c.id = id;
        return c;
    };
    GameObject& a = engine.CreateObject("a");
    loud(a, 1);
    a.AddComponent<Quiet>();
    GameObject& b = engine.CreateObject("b");
    b.AddComponent<Quiet>();
    Secretive& s = b.AddComponent<Secretive>();
    s.log = &log;
    s.id = 2;
    // Added to the first object, but only after the second object's component. It must therefore
    // run third, which shows that the order follows the components' creation and not their
    // objects.
    loud(a, 3);
    GameObject& c = engine.CreateObject("c");
    loud(c, 4);
    engine.Step();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));

    engine.Destroy(b);
    engine.Step();  // b still updates in the frame its destruction is asked for
    // Drops the ids from b's last frame, so the next comparison sees a frame without it.
    log.clear();
    engine.Step();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 4}));
    // A component added after a removal goes to the end and does not take the place that became
    // free.
    loud(engine.CreateObject("d"), 5);
    log.clear();
    engine.Step();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 4, 5}));
}

// Destroyed components leave the engine's lists at once for the frame's walks, while the lists themselves are
// closed up only now and then: whatever the mix of destroying and making over many frames, the living update
// in creation order, each once a frame, and the dead not at all.
TEST(UpdateOrderTest, DestroyingAFewAtATimeAmongManyKeepsTheOrderOfTheLiving) {
    Engine engine;
    std::vector<int> log;
    std::vector<GameObject*> objects;  // by id; null once destroyed
    int nextId = 0;
    auto make = [&] {
        GameObject& o = engine.CreateObject("o");
        o.AddComponent<Quiet>();
        Loud& c = o.AddComponent<Loud>();
        c.log = &log;
        c.id = nextId++;
        objects.push_back(&o);
    };
    for (int i = 0; i < 40; ++i) make();
    engine.Step();
    for (int frame = 0; frame < 30; ++frame) {
        // Three of the oldest living go (one of them right at the front) and two new ones come.
        int gone = 0;
        for (int id = frame % 2; id < nextId && gone < 3; id += 1 + frame % 3)
            if (objects[static_cast<std::size_t>(id)]) {
                engine.Destroy(*objects[static_cast<std::size_t>(id)]);
                objects[static_cast<std::size_t>(id)] = nullptr;
                ++gone;
            }
        engine.Step();  // the destroyed still update in this frame
        make();
        make();
        log.clear();
        engine.Step();
        std::vector<int> living;
        for (int id = 0; id < nextId; ++id)
            if (objects[static_cast<std::size_t>(id)]) living.push_back(id);
        ASSERT_EQ(log, living) << "frame " << frame;
    }
}

}  // namespace
