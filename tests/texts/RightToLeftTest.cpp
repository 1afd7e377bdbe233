#include <string>

#include "common/GameTexts.h"
#include "engine/Button.h"
#include "engine/RectTransform.h"
#include "tests/scene/SceneFixture.h"

namespace {

struct Case {
    const char* language;
    bool rightToLeft;
};

// The screens as a reader of the language reads them: in Arabic and Hebrew the way back is on the right and
// points right, rows run from the right, and the dialog's first button is the right one.
class RightToLeft : public SceneFixture, public ::testing::WithParamInterface<Case> {
protected:
    void Prepare() override { android::Platform::SetLocaleTag(GetParam().language); }

    static float CentreX(GameObject& object) {
        const engine::Rect r = engine::RectTransform::Of(object).screenRect();
        return r.x + r.width / 2;
    }
    template <class T>
    static float CentreX(T& component) {
        return CentreX(component.gameObject());
    }
    float Middle() const { return static_cast<float>(engine::Screen::width()) / 2; }
};

TEST_P(RightToLeft, ScreensAreLaidOutAsTheLanguageReads) {
    const bool rtl = GetParam().rightToLeft;
    ASSERT_EQ(GameTexts::rightToLeft(), rtl);
    // Home: the info button in the reader's first corner, the rate link first in its row.
    EXPECT_EQ(CentreX(*scene.home.btnInfo) > Middle(), rtl);
    EXPECT_EQ(CentreX(*scene.btnRate) > CentreX(*scene.btnTikTok), rtl);

    // The level list: level 1 first in its row; its back button on the reader's side, pointing the way back.
    PlayFromHome(1);
    GameObject* first = engine().Find("Level-1", true);
    GameObject* second = engine().Find("Level-2", true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(CentreX(*first) > CentreX(*second), rtl);
    EXPECT_EQ(CentreX(*scene.levelSelect.btnBack) > Middle(), rtl);
    // Playing: the back button and the level's label on the reader's side, the shop and settings opposite.
    EXPECT_EQ(CentreX(*scene.hud.btnBack) > Middle(), rtl);
    EXPECT_EQ(CentreX(*scene.hud.btnShop) > Middle(), !rtl);
    GameObject* icon = scene.hud.btnBack->gameObject().Find("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform().localScale.x < 0, rtl);

    // The quit dialog: the first (accented) button on the reader's side.
    ui().QuitGamePopup();
    RunFor(1);
    EXPECT_EQ(CentreX(*scene.dialog.btnPositive) > CentreX(*scene.dialog.btnNegative), rtl);
}

INSTANTIATE_TEST_SUITE_P(Languages, RightToLeft,
                         ::testing::Values(Case{"en-US", false}, Case{"ja", false}, Case{"ar", true},
                                           Case{"iw-IL", true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.language;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
