#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameTexts.h"
#include "engine/CanvasGroup.h"
#include "engine/UiDrawList.h"
#include "engine/backend/sdl/TextFitting.h"
#include "engine/backend/sdl/TextRenderer.h"
#include "monetization/TarnIAPListener.h"
#include "screens/CommonDialogueInfo.h"
#include "screens/InfoScreen.h"
#include "screens/LevelFail.h"
#include "screens/RescueScreen.h"
#include "screens/ScreenBuilders.h"
#include "screens/UIExtentions.h"
#include "tests/scene/SceneFixture.h"

namespace {

struct Case {
    const char* language;
    int width, height;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.language << " at " << c.width << "x" << c.height; }

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.language) + "_" + std::to_string(info.param.width) + "x" +
                       std::to_string(info.param.height);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* language : {"en-US", "de", "fr", "es", "pt", "it", "ru", "tr", "ja", "ko", "zh", "ar", "iw-IL", "hi", "th"})
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}}) cases.push_back({language, w, h});
    return cases;
}

// The highest level number the labels are tried with: the endless run goes on past the designed levels.
constexpr int kLongLevel = 99999;

// Every screen of the game opened in one language on one display, each with every one of its widgets
// shown (both of the level complete's buttons, the fail screen's skip, every level tile's number) and its
// changing texts at their longest (a level of five digits, every message of the shared dialog). Each text is
// laid out as the window lays it out (the window backend's text renderer, at the best-fit size it picks) and
// must keep inside its box, every word whole, at no less than the readable size.
class TextFit : public SceneFixture, public ::testing::WithParamInterface<Case> {
protected:
    void Prepare() override {
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        android::Platform::SetLocaleTag(GetParam().language);
    }

    static engine::TextRenderer& Renderer() {
        static engine::TextRenderer renderer;
        return renderer;
    }

    static bool Under(const GameObject& object, const GameObject& root) {
        for (const GameObject* o = &object; o; o = o->parent())
            if (o == &root) return true;
        return false;
    }

    // Switches on every object of the screen's tree and every group's alpha, so that nothing is left out.
    static void ShowEverything(GameObject& root) {
        root.SetActive(true);
        for (int i = 0; i < root.childCount(); ++i) ShowEverything(root.child(i));
        if (auto* group = root.GetComponent<engine::CanvasGroup>()) group->alpha = 1;
    }

    void Check(GameObject& root, const std::string& where) {
        ShowEverything(root);
        Step();
        engine::TextRenderer& renderer = Renderer();
        int checked = 0;
        for (const engine::UiDrawItem& item : engine::UiDrawList::Collect(engine())) {
            if (!item.text || item.text->text.empty() || !Under(item.text->gameObject(), root)) continue;
            const engine::Text& text = *item.text;
            const float scale = item.pixelScale;
            const engine::Rect rect = item.localRect;
            const int size = text.resizeTextForBestFit ? engine::TextFitting::BestFitSize(renderer, text, scale, rect)
                                                       : text.fontSize;
            const engine::TextBlock block = renderer.Layout(engine::TextFitting::Drawn(text, size, scale, rect), false);
            const int width = static_cast<int>(std::floor(rect.width * scale + 0.5f));
            const int height = static_cast<int>(std::floor(rect.height * scale + 0.5f));
            std::ostringstream what;
            what << where << " / " << text.gameObject().name() << " \"" << text.text << "\" at " << size << " ("
                 << block.widestLine << "x" << block.height << " px in " << width << "x" << height << ")";
            EXPECT_FALSE(block.truncated) << "cut: " << what.str();
            EXPECT_FALSE(block.brokenWord) << "a word broken: " << what.str();
            EXPECT_FALSE(block.loneCharacter) << "a line of one character: " << what.str();
            EXPECT_LE(block.widestLine, width) << "too wide: " << what.str();
            EXPECT_LE(block.height, height) << "too high: " << what.str();
            EXPECT_GE(size, ScreenBuilders::kReadableTextSize) << "below the readable size: " << what.str();
            seen.insert(text.text);
            ++checked;
        }
        EXPECT_GT(checked, 0) << where;
    }

    void CheckScreen(GameObject* root, const std::string& where, const std::function<void()>& opened = {}) {
        ASSERT_NE(root, nullptr) << where;
        UIExtentions::Activate(root, false);
        if (opened) opened();
        RunFor(1.6);  // pop-ins ended, the rescue offer's restart label shown
        Check(*root, where);
        UIExtentions::Deactivate(root, false);
        Step();
    }

    void CheckDialog(const std::string& where) {
        RunFor(1);
        Check(*scene.dialog.root, where);
        UIExtentions::Deactivate(scene.dialog.root, false);
        Step();
    }

    std::set<std::string> seen;
};

TEST_P(TextFit, EveryTextOfEveryScreenFitsItsBox) {
    ASSERT_TRUE(Renderer().ready()) << Renderer().problem();
    ASSERT_EQ(GameTexts::language(), GetParam().language);
    RunFor(1);

    CheckScreen(scene.home.root, "home");
    CheckScreen(scene.info.root, "info");
    CheckScreen(scene.consent.root, "consent setting");

    ui().QuitGamePopup();
    CheckDialog("quit dialog");
    ui().ShowRatePopup();
    CheckDialog("rate prompt");
    for (const char* message : {InfoScreen::kRestoredText, InfoScreen::kNothingToRestoreText,
                                InfoScreen::kRestoreFailedText, TarnIAPListener::kSuccessMessage,
                                TarnIAPListener::kFailureMessage, TarnIAPListener::kPendingMessage,
                                LevelFail::kNoVideoText}) {
        ui().ShowMessage(message);
        CheckDialog(message);
    }

    CheckScreen(scene.levelSelect.root, "level selection");

    const std::string level = GameTexts::Format(GamePlayUI::kLevelText, kLongLevel);
    for (engine::Text* label : {scene.hud.txtCurrentLevel, scene.levelComplete.txtLevel, scene.levelFail.txtLevel})
        label->text = level;
    CheckScreen(scene.hud.root, "play");
    CheckScreen(scene.levelComplete.root, "level complete");
    CheckScreen(scene.levelFail.root, "level failed");
    CheckScreen(scene.rescue.root, "rescue offer", [this] { scene.rescue.screen->SetLevelInfo(); });

    // Every text of the table was on a screen (some begin a longer one: the version), and none was missing from
    // this language's table.
    auto shown = [this](const std::string& text) {
        for (const std::string& s : seen)
            if (s.find(text) != std::string::npos) return true;
        return false;
    };
    std::vector<std::string> missing;
    const auto english = GameTexts::Choose(GameTexts::tables(), GameTexts::EnglishIso);
    ASSERT_TRUE(english.has_value());
    for (const auto& [source, ignored] : GameTexts::tables().languages[*english].texts) {
        const bool numbered = source.find(GameTexts::NumberPlaceholder) != std::string::npos;
        if (!shown(numbered ? GameTexts::Format(source, kLongLevel) : GameTexts::Get(source)))
            missing.push_back(source);
    }
    EXPECT_TRUE(missing.empty()) << "not on any screen this test opens: " << ::testing::PrintToString(missing);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "game texts:"), 0) << log.Dump();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(Cases()), Name);

}  // namespace
