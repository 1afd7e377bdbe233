/*
 * Builds the consent window for each language, company name and way of opening it, steps one
 * frame, and compares the measured text with the rectangles as they stand after that frame. The
 * whole test runs once per window size listed at the end, with a hidden window opened at that
 * size. Measuring goes through the engine's text layout, so the test stops at once if that is not
 * available.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consent/GDPRWindowController.h"
#include "consent/HindiBlockController.h"
#include "consent/UserConsentLocalization.h"
#include "consent/UserConsentSettings.h"
#include "consent/UserConsentTexts.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/TextLayout.h"
#include "scene/ConsentWindowBuilder.h"
#include "tests/sdl/SdlFixture.h"

namespace {

struct WindowSize {
    int width, height;
};

// The consent window in every shipped language, asked of the window's own text layout: each label fits its
// button or line, and the description stays inside its view's width and scrolls to its last line.
class ConsentLayout : public sdltest::WindowFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    engine::SdlBackend::Options Options() override { return sdltest::HiddenWindow(GetParam().width, GetParam().height); }

    static std::string Where(const engine::Text& text) { return text.gameObject().name() + " \"" + text.text + "\""; }

    // A label inside its own rectangle, at the size best fit chose.
    static void ExpectFits(const engine::Text& text) {
        // Hidden and empty labels are passed over, so a caller can hand in all of a window's
        // labels, whichever ones its mode shows.
        if (!text.gameObject().activeInHierarchy() || text.text.empty()) return;
        const engine::Rect rect = engine::RectTransform::Of(text.gameObject()).rect();
        const std::optional<engine::TextExtent> extent = engine::TextLayout::Measure(text);
        ASSERT_TRUE(extent);
        // Half a unit of slack: in a rectangle 200 wide, text of 200.4 passes and 200.6 fails.
        EXPECT_LE(extent->width, rect.width + 0.5f) << Where(text) << " at " << extent->fontSize;
        EXPECT_LE(extent->height, rect.height + 0.5f) << Where(text) << " at " << extent->fontSize;
    }

    void ExpectReadsWhole(GDPRWindowController& window) {
        for (engine::Text* label : {window._headerTextView, window._termsTextView, window._privacyTextView,
                                    window._acceptTextView, window._withdrawTextView})
            ExpectFits(*label);
        // With the Hindi block showing, its six texts are checked in place of the description, and
        // the early return leaves _gdprTextView and its scroll view unmeasured.
        if (window.hindiBlockController && window.hindiBlockController->gameObject().activeInHierarchy()) {
            const HindiBlockController& hindi = *window.hindiBlockController;
            for (engine::Text* text : {hindi.shortCompanyNameTextView, hindi.shortPhraseTextView, hindi.shortBodyTextView,
                                       hindi.longCompanyNameTextView, hindi.longPhraseTextView, hindi.longBodyTextView})
                ExpectFits(*text);
            return;
        }
        const engine::Text& description = *window._gdprTextView;
        const engine::Rect view = window.descriptionViewport->rect();
        // Measured at the viewport's size. The width has to fit, but a height of 1500 in a view of
        // 600 is fine as long as the content is at least 1500 tall to scroll through.
        const std::optional<engine::TextExtent> extent = engine::TextLayout::Measure(description, {view.width, view.height});
        ASSERT_TRUE(extent);
        EXPECT_LE(extent->width, view.width + 0.5f) << "a line runs out of the view: " << Where(description);
        EXPECT_GE(window.descriptionContent->rect().height, extent->height)
                << "the view cannot scroll to the last line: " << Where(description);
    }
};

TEST_P(ConsentLayout, EveryLanguageReadsWholeWithShortAndLongCompanyNames) {
    ASSERT_TRUE(engine::TextLayout::available());
    std::optional<UserConsentLocalization> localization = UserConsentLocalization::Load();
    ASSERT_TRUE(localization);
    std::optional<UserConsentSettings> settings = UserConsentSettings::Load();
    ASSERT_TRUE(settings);
    ASSERT_EQ(localization->localizations.size(), 15u);
    // 11, 12 and 13 characters: either side of the length where Arabic and Hindi give the name a line of its own.
    for (const char* company : {"Brenvik Gam", "Brenvik Game", "Brenvik Games"}) {
        settings->companyName = company;
        // Every language's window at once: asking for consent, and from the settings in both states of the
        // answer. They are laid out from their first frame on.
        struct Shown {
            std::string where;
            engine::GameObject* root;
        };
        // Holds 45 windows per company name: 15 languages in 3 modes. The pointers do not own;
        // each root is given to Destroy after its check.
        std::vector<Shown> shown;
        for (const UserConsentLanguage& language : localization->localizations) {
            const UserConsentTexts texts = UserConsentTexts::For(language, *settings, language.languageIso);
            for (int mode = 0; mode < 3; ++mode) {
                engine::GameObject* root = ConsentWindowBuilder::Build(nullptr);
                GDPRWindowController& window = *root->GetComponent<GDPRWindowController>();
                // Mode 0 asks for consent; 1 and 2 open from the settings, where `mode == 1`
                // passes true for consented and false for refused. kModes is indexed by the same
                // number, so both must keep one order.
                if (mode == 0)
                    window.Initialize(texts, [] {});
                else
                    window.InitializeFromSettings(texts, mode == 1, [] {}, [] {}, [] {});
                static constexpr const char* kModes[] = {"asking", "from the settings, consented", "from the settings, refused"};
                shown.push_back({language.languageIso + " / " + company + " / " + kModes[mode], root});
            }
        }
        engine.Step();
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.where);
            ExpectReadsWhole(*s.root->GetComponent<GDPRWindowController>());
            engine.Destroy(*s.root);
        }
        // A frame between destroying this name's windows and building the next name's, so the two
        // sets never share a step.
        engine.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ConsentLayout, ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 2400}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             // This becomes part of the test's name, where GoogleTest wants
                             // letters and digits, not spaces or punctuation: 540x960.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
