/*
 * Checks how layout components and helpers react to screen shape, safe area and edge offsets, and
 * how child lists are emptied. Each test builds objects under the fixture's canvas, lets the
 * components act as they are added, activated or stepped, and reads the result back from the
 * engine. Screen size, safe area and main camera are global, so they are set before the component
 * that reads them comes alive. Destroying an object takes effect at the end of the frame, which is
 * why several checks depend on where Step is called.
 */
#include "FeedbackFixture.h"

#include "common/Extensions.h"
#include "engine/CanvasScaler.h"
#include "engine/RectTransform.h"
#include "feedback/CameraOrthoSizeAdjust.h"
#include "feedback/CanvasSafeAreaHandler.h"
#include "feedback/CanvasScaleHandler.h"
#include "feedback/DisableOnAndroid.h"
#include "feedback/ObjectUtils.h"
#include "screens/UIExtentions.h"

namespace feedbacktest {
namespace {

class LayoutTest : public FeedbackFixture {};

struct ScreenCase {
    int width, height;
    float orthoSize;  // the scene's 5 unless the screen is tall enough
    float match;      // the scene's 0.5 unless the screen is wide enough
};

TEST_F(LayoutTest, TallScreensSeeMoreWorldWideScreensMatchHeight) {
    // The rows sit on both limits. 1900/1000 = 1.9 already counts as tall, 1750/1000 = 1.75 still
    // keeps match 0.5, and 1749/1000 = 1.749 switches it to 1. A ratio between the limits, such as
    // 1.78, changes neither value.
    const ScreenCase cases[] = {
        {1080, 1920, 5.0f, 0.5f},  // 1.78: as the scene has it
        {1080, 2160, 5.5f, 0.5f},  // 2.0
        {2160, 1080, 5.5f, 0.5f},  // either orientation
        {1000, 1900, 5.5f, 0.5f},  // exactly 1.9
        {1000, 1750, 5.0f, 0.5f},  // exactly 1.75
        {1000, 1749, 5.0f, 1.0f},
        {1536, 2048, 5.0f, 1.0f},  // 1.33
        {2048, 1536, 5.0f, 1.0f},
        {1080, 1080, 5.0f, 1.0f},  // square: 1
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        // Put back the scene's values, because an earlier row may have left 5.5 or 1 and a row
        // that expects no change would then fail.
        engine::Camera::main().orthographicSize = 5;
        canvas.scaler->matchWidthOrHeight = 0.5f;

        GameObject& camera = engine.CreateObject("Main Camera");
        auto& adjust = camera.AddComponent<CameraOrthoSizeAdjust>();
        canvas.root->AddComponent<CanvasScaleHandler>();

        // No Step has run yet, so both components must have done their work by the time
        // AddComponent returned. The ratio is the longer side over the shorter, giving 2.0 for
        // 1080x2160 and 2160x1080 alike.
        EXPECT_NEAR(adjust.screenAspect,
                    static_cast<float>(std::max(c.width, c.height)) / static_cast<float>(std::min(c.width, c.height)),
                    1e-6f);
        EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, c.orthoSize);
        EXPECT_FLOAT_EQ(canvas.scaler->matchWidthOrHeight, c.match);
        engine.Destroy(camera);
        engine.Step();
    }
}

TEST_F(LayoutTest, SafeAreaOffsetsOnlyWithAnInsetAtTheTop) {
    struct Case {
        const char* what;
        engine::Rect safe;  // of a 1080 x 2400 screen
        bool applied;
    };
    // What decides is y + height against the screen's 2400: 80 + 2220 = 2300 leaves a gap at the
    // top, while 100 + 2300 = 2400 leaves none, so a bottom inset alone changes nothing.
    const Case cases[] = {
        {"notch at the top", {0, 0, 1080, 2300}, true},
        {"notch and a bottom bar", {0, 80, 1080, 2220}, true},
        {"only a bottom bar: reaches the top", {0, 100, 1080, 2300}, false},
        {"the whole screen", {0, 0, 1080, 2400}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Screen::SetSize(1080, 2400);
        engine::Screen::SetSafeArea(c.safe);
        GameObject& panel = ScreenBuilders::MakeUI("Panel", canvas.root);
        // The panel stays inactive while it is put together, so the handler finds its offsets
        // already set when SetActive(true) wakes it.
        panel.SetActive(false);
        engine::RectTransform& rt = engine::RectTransform::Of(panel);
        // Values unlike the handler's own offsets, so an untouched panel can be told from an
        // adjusted one.
        rt.Stretch({1, 2}, {-3, -4});
        auto& handler = panel.AddComponent<CanvasSafeAreaHandler>();
        handler.offsetMin = {0, 0};
        handler.offsetMax = {0, -100};
        panel.SetActive(true);
        EXPECT_EQ(rt.offsetMin(), c.applied ? engine::Vec2(0, 0) : engine::Vec2(1, 2));
        EXPECT_EQ(rt.offsetMax(), c.applied ? engine::Vec2(0, -100) : engine::Vec2(-3, -4));
        engine.Destroy(panel);
        engine.Step();
    }
}

TEST_F(LayoutTest, DisableOnAndroidSwitchesItsObjectOffBeforeItsFirstFrame) {
    GameObject& object = ScreenBuilders::MakeUI("IOSOnly", canvas.root);
    object.AddComponent<DisableOnAndroid>();
    // Adding the component does not switch the object off by itself; the change comes within the
    // following Step.
    EXPECT_TRUE(object.activeSelf());
    engine.Step();
    EXPECT_FALSE(object.activeSelf());
}

TEST_F(LayoutTest, EdgeHelpersSetOneEdgeAndKeepTheOtherComponent) {
    struct Case {
        const char* what;
        void (*apply)(engine::RectTransform&, float);
        engine::Vec2 offsetMin, offsetMax;
    };
    // Right and top are given as distances inward but stored negated in offsetMax: SetRight(5)
    // turns (-30, -40) into (-5, -40). Left and bottom go into offsetMin with their sign kept.
    const Case cases[] = {
        {"left", &Extensions::SetLeft, {5, 20}, {-30, -40}},
        {"right", &Extensions::SetRight, {10, 20}, {-5, -40}},
        {"top", &Extensions::SetTop, {10, 20}, {-30, -5}},
        {"bottom", &Extensions::SetBottom, {10, 5}, {-30, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& object = ScreenBuilders::MakeUI("Edge", canvas.root);
        engine::RectTransform& rt = engine::RectTransform::Of(object);
        // Four different starting values, so a helper that writes the wrong edge shows up.
        rt.Stretch({10, 20}, {-30, -40});
        c.apply(rt, 5);
        EXPECT_EQ(rt.offsetMin(), c.offsetMin);
        EXPECT_EQ(rt.offsetMax(), c.offsetMax);
        engine.Destroy(object);
    }
}

TEST_F(LayoutTest, ClearAllChildDestroysEveryChildAtTheEndOfTheFrame) {
    // ObjectUtils' three forms, then the same three of UIExtentions.
    for (int form = 0; form < 6; ++form) {
        SCOPED_TRACE(form);
        GameObject& parent = ScreenBuilders::MakeUI("List", canvas.root);
        for (int i = 0; i < 3; ++i) ScreenBuilders::MakeUI("Item", &parent).AddComponent<engine::Image>();
        // One child gets a child of its own. childCount stays at 3 because it counts direct
        // children only.
        GameObject& grandchild = ScreenBuilders::MakeUI("Deeper", &parent.child(0));
        (void)grandchild;
        if (form == 0) ObjectUtils::ClearAllChild(&parent);
        if (form == 1) ObjectUtils::ClearAllChild(&parent.transform());
        if (form == 2) ObjectUtils::ClearAllChild(&engine::RectTransform::Of(parent));
        if (form == 3) UIExtentions::ClearAllChild(&parent);
        if (form == 4) UIExtentions::ClearAllChild(&parent.transform());
        if (form == 5) UIExtentions::ClearAllChild(&engine::RectTransform::Of(parent));
        EXPECT_EQ(parent.childCount(), 3);  // still counted until the frame ends
        engine.Step();
        EXPECT_EQ(parent.childCount(), 0);
        EXPECT_FALSE(parent.isDestroyed());
        engine.Destroy(parent);
        engine.Step();
    }
    GameObject& empty = ScreenBuilders::MakeUI("Empty", canvas.root);
    ObjectUtils::ClearAllChild(&empty);
    // The cast picks an overload; a bare nullptr would be ambiguous between the pointer types. A
    // null parent has to be accepted quietly, like one without children.
    ObjectUtils::ClearAllChild(static_cast<GameObject*>(nullptr));
    UIExtentions::ClearAllChild(&empty);
    UIExtentions::ClearAllChild(static_cast<GameObject*>(nullptr));
    engine.Step();
    EXPECT_FALSE(empty.isDestroyed());
}

}  // namespace
}  // namespace feedbacktest
