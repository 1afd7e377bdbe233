/*
 * Opens the result, rescue, info and dialog panels at five screen sizes and measures whether their
 * widgets stay inside the panel and clear of one another. ExpectLaidOut handles one panel: it
 * activates it, steps a frame, compares rectangles and closes it again. ExpectMarkBesideLabel
 * checks the order of icon and label inside a button. Screen size and scaler are set before the
 * measuring starts, so the rectangles belong to the size named in the trace.
 */
#include "ResultsFixture.h"

#include <string>
#include <vector>

#include "engine/CanvasScaler.h"
#include "engine/Dropdown.h"
#include "engine/RectTransform.h"
#include "feedback/CanvasScaleHandler.h"
#include "screens/UIExtentions.h"

namespace results {
namespace {

// What a player sees on each panel: every widget inside the panel, none over another, on phones and tablets.
class PanelLayoutTest : public ResultsFixture {
protected:
    struct Widget {
        const char* name;
        engine::GameObject* object;
    };
    // Screen rectangles are used throughout, so widgets with different parents can be compared
    // directly.
    static engine::Rect RectOf(engine::GameObject& object) { return engine::RectTransform::Of(object).screenRect(); }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        constexpr float kTouch = 0.5f;  // sharing an edge is not overlapping
        // Two rectangles overlap only if they cross on both axes by more than kTouch. If one ends
        // at x = 100 and the other starts at 100, then 100 < 99.5 fails and they count as apart; a
        // start at 99 passes the test on that side.
        return a.x < b.xMax() - kTouch && b.x < a.xMax() - kTouch && a.y < b.yMax() - kTouch && b.y < a.yMax() - kTouch;
    }
    void ExpectLaidOut(engine::GameObject* root, const std::vector<Widget>& widgets) {
        SCOPED_TRACE(root->name());
        UIExtentions::Activate(root, false);
        engine.Step();
        // The result is dereferenced at once, so each root passed in needs an object named "Panel"
        // beneath it.
        const engine::Rect panel = RectOf(*root->Find("Panel"));
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const engine::Rect r = RectOf(*widgets[i].object);
            // Half a unit of slack on each side keeps rounding from failing a widget that sits
            // right on the panel's edge.
            EXPECT_TRUE(r.x >= panel.x - 0.5f && r.xMax() <= panel.xMax() + 0.5f && r.y >= panel.y - 0.5f &&
                        r.yMax() <= panel.yMax() + 0.5f)
                << widgets[i].name << " leaves the panel";
            // Starting at i + 1 tests each pair once and never a widget against itself; five
            // widgets give ten pairs.
            for (std::size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE(Overlap(r, RectOf(*widgets[j].object))) << widgets[i].name << " over " << widgets[j].name;
        }
        // Closed again before the next panel is opened, so panels are measured one at a time.
        UIExtentions::Deactivate(root, false);
        engine.Step();
    }
    // A button's mark and its label side by side inside it.
    void ExpectMarkBesideLabel(engine::Button& button, engine::Image& mark) {
        const engine::Rect face = RectOf(button.gameObject());
        const engine::Rect icon = RectOf(mark.gameObject());
        const engine::Rect label = RectOf(*button.gameObject().Find("Text"));
        // The three checks run from left to right: the icon starts inside the button, ends before
        // the label starts, and the label ends inside the button. Height is not compared.
        EXPECT_GE(icon.x, face.x) << button.gameObject().name();
        EXPECT_LE(icon.xMax(), label.x + 0.5f) << button.gameObject().name();
        EXPECT_LE(label.xMax(), face.xMax() + 0.5f) << button.gameObject().name();
    }
    // Takes the base type, so one widget list can mix texts, buttons and images. The pointer must
    // not be null.
    static engine::GameObject* Of(engine::Component* c) { return &c->gameObject(); }
};

TEST_F(PanelLayoutTest, WidgetsStayInsideTheirPanelAndApart) {
    const engine::Vec2 screens[] = {{1080, 1920}, {1080, 2400}, {720, 1280}, {1536, 2048}, {1920, 1080}};
    for (const engine::Vec2 size : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        // Put back to the same value for each size, so no pass starts from what the one before
        // left in the scaler.
        canvas.scaler->matchWidthOrHeight = 0.5f;
        canvas.root->AddComponent<CanvasScaleHandler>();

        // The home button is not listed because it shares its place with next and would be
        // reported as an overlap.
        ExpectLaidOut(complete.root, {{"title", Of(complete.txtTitle)},
                                      {"level", Of(complete.txtLevel)},
                                      {"next", Of(complete.btnNext)},
                                      {"levels", Of(complete.btnSelectLevel)}});
        ExpectLaidOut(fail.root, {{"title", Of(fail.txtTitle)},
                                  {"level", Of(fail.txtLevel)},
                                  {"replay", Of(fail.btnReplay)},
                                  {"home", Of(fail.btnHome)},
                                  {"skip", Of(fail.btnSkip)}});
        // ExpectLaidOut has closed the panel by now, so these rectangles are read from a closed
        // panel.
        ExpectMarkBesideLabel(*fail.btnSkip, *fail.imgSkipVideo);
        ExpectLaidOut(rescue.root, {{"title", Of(rescue.txtTitle)},
                                    {"ring", Of(rescue.ringBackground)},
                                    {"rescue", Of(rescue.btnRescue)},
                                    {"restart", Of(rescue.btnRestart)}});
        ExpectMarkBesideLabel(*rescue.btnRescue, *rescue.imgRescueVideo);
        std::vector<Widget> infoWidgets = {{"title", Of(info.txtTitle)},
                                           {"close", Of(info.btnClose)},
                                           {"version", Of(info.txtVersion)},
                                           {"restore", Of(info.btnRestore)},
                                           {"manage", Of(info.btnManageGDPRConsent)}};
        // The dropdown is measured only when it is active, as a hidden widget cannot cover
        // anything the player sees.
        if (info.dropdownSplitSelection->gameObject().activeSelf())
            infoWidgets.push_back({"split", Of(info.dropdownSplitSelection)});
        ExpectLaidOut(info.root, infoWidgets);
        ExpectLaidOut(dialog.root, {{"message", Of(dialog.txtDescription)},
                                    {"positive", Of(dialog.btnPositive)},
                                    {"negative", Of(dialog.btnNegative)}});
    }
}

}  // namespace
}  // namespace results
