/*
 * Fills the consent window with one language's texts, fonts and links, and sizes its scrolling
 * description. Initialize sets everything up and gives the description an estimated height; Update
 * later replaces the estimate with a measured one and measures again when the pixel scale changes.
 * InitializeFromSettings builds on Initialize to show the window with a second button.
 * descriptionLines_, fittedScale_ and shownFrame_ carry what the later fits need.
 */
#include "consent/GDPRWindowController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "consent/HindiBlockController.h"
#include "consent/TextRtlConverter.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextLayout.h"
#include "engine/Time.h"
#include "engine/ModalOverlay.h"

namespace {

// Takes in the presentation forms as well as the plain letters, because shaped text consists of
// the former.
bool IsArabic(char32_t c) { return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFEFF); }

// Hangul, Chinese, Japanese and full-width characters, which the estimate counts as a full font
// size wide.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

void ShowSprite(engine::Image* image, const std::string& name) {
    if (!image) return;
    if (name.empty()) {
        image->gameObject().SetActive(false);
        return;
    }
    // The sprite is created at the size the image has in the layout, so the rect is read first.
    const engine::Rect rect = engine::RectTransform::Of(image->gameObject()).rect();
    const engine::Vec2 size{rect.width, rect.height};
    image->sprite = engine::Sprite::Create(name, size);
    image->preserveAspect = true;
    image->gameObject().SetActive(true);
}

}  // namespace

// Estimates the height from character counts alone, without a text renderer. At width 300, font
// size 20 and line spacing 1, a Latin letter counts as 11: 27 letters make 297, the 28th passes
// 300 and starts a second line at 80. Two lines of 25 plus a margin of 20 give 70. Without
// wrapping, line breaks in the text are all that add lines.
float GDPRWindowController::DescriptionHeight(const std::string& text, float width, int fontSize, float lineSpacing,
                                              bool wraps) {
    const std::u32string all = TextRtlConverter::Decode(text);
    const bool arabic = std::any_of(all.begin(), all.end(), IsArabic);
    const float lineHeight = static_cast<float>(fontSize) * (arabic ? 2.0f : 1.25f) * lineSpacing;
    float lines = 0, lineWidth = 0;
    for (char32_t c : all) {
        if (c == U'\n') {
            lines += 1;
            lineWidth = 0;
            continue;
        }
        lineWidth += static_cast<float>(fontSize) * (IsWide(c) ? 1.0f : 0.55f);
        if (wraps && lineWidth > width) {
            lines += 1;
            lineWidth = static_cast<float>(fontSize) * 4;  // the word carried over
        }
    }
    // Counts the last line, which no line break ends; an empty text therefore still gets one line.
    lines += 1;
    return std::ceil(lines * lineHeight + static_cast<float>(fontSize));
}

// Sets the content's height, never below the viewport's. When the layout is not available it falls
// back to the estimate and leaves fittedScale_ as it was, so that Update can still fit later.
void GDPRWindowController::FitDescription(bool estimate) {
    if (!descriptionFitted_ || !_gdprTextView || !descriptionContent || !descriptionViewport) return;
    engine::Text& view = *_gdprTextView;
    const engine::Rect viewport = descriptionViewport->rect();
    if (estimate || !engine::TextLayout::available()) {
        const float needed = DescriptionHeight(view.text, viewport.width, view.fontSize, view.lineSpacing,
                                               view.horizontalOverflow == engine::Text::HorizontalWrap::Wrap);
        descriptionContent->sizeDelta.y = std::max(needed, viewport.height);
        return;
    }
    // A right-to-left description keeps its own lines (it is in display order, which wrapping would turn
    // around): one wider than the view is broken where the window's layout says it must be.
    if (!descriptionLines_.empty()) {
        const engine::Vec2 oneLine{viewport.width, viewport.height};
        // Measure works on the view, so each candidate line is put into it for the test; the
        // assignment after the lambda replaces the last one. A line that cannot be measured counts
        // as fitting and is left whole.
        auto fits = [&](const std::string& line) {
            view.text = TextRtlConverter::SwitchRTL(line);
            const std::optional<engine::TextExtent> extent = engine::TextLayout::Measure(view, oneLine);
            return !extent || extent->width <= viewport.width;
        };
        // Built from the stored lines each time, not from the text shown, so breaks made for an
        // earlier scale do not pile up.
        view.text = UserConsentTexts::RtlDisplay(UserConsentTexts::FitLines(descriptionLines_, fits));
    }
    // Remembered for Update, which would otherwise fit the description again on each frame.
    fittedScale_ = engine::TextLayout::PixelScale(view);
    // The content is as tall as the laid-out text, so that the view scrolls to its last line.
    const std::optional<engine::TextExtent> extent = engine::TextLayout::Measure(view, {viewport.width, viewport.height});
    // Half a font size is added as margin: a measured height of 100 at font size 20 gives 110.
    const float needed = extent ? std::ceil(extent->height + static_cast<float>(view.fontSize) * 0.5f)
                                : DescriptionHeight(view.text, viewport.width, view.fontSize, view.lineSpacing,
                                                    view.horizontalOverflow == engine::Text::HorizontalWrap::Wrap);
    descriptionContent->sizeDelta.y = std::max(needed, viewport.height);
}

void GDPRWindowController::Update() {
    if (!descriptionFitted_ || !_gdprTextView) return;
    // The frame in which the window was filled is passed over; its height stays the estimate until
    // a later one.
    if (engine::Time::frameCount() <= shownFrame_ || !engine::TextLayout::available()) return;
    // Initialize leaves fittedScale_ at 0, so any other scale brings the first measured fit. After
    // that the stored value equals the current one until the scale really changes.
    if (engine::TextLayout::PixelScale(*_gdprTextView) != fittedScale_) FitDescription(false);
}

void GDPRWindowController::InitializeFromSettings(const UserConsentTexts& texts, bool consented,
                                                  std::function<void()> onAccept, std::function<void()> onSecond,
                                                  std::function<void()> onBack) {
    // Has to come first: Initialize hides the second button and writes the normal accept text,
    // both of which are changed below.
    Initialize(texts, std::move(onAccept));
    if (!consented && _acceptTextView) _acceptTextView->text = texts.giveAgainButton;
    if (_withdrawButton) {
        _withdrawButton->gameObject().SetActive(true);
        if (_withdrawTextView) {
            // A player who has consented sees accept and withdraw; one who has not sees give again
            // and close. The same onSecond callback serves both meanings.
            _withdrawTextView->text = consented ? texts.withdrawButton : texts.closeButton;
            _withdrawTextView->inDisplayOrder = texts.inDisplayOrder;
            // Initialize has already picked the accept button's font for the language, so the
            // second button copies it.
            _withdrawTextView->font = _acceptTextView ? _acceptTextView->font : defaultFont;
        }
        _withdrawButton->onClick.AddListener(std::move(onSecond));
        // The two share the accept button's row.
        if (_acceptButton) {
            engine::RectTransform& accept = engine::RectTransform::Of(_acceptButton->gameObject());
            engine::RectTransform& second = engine::RectTransform::Of(_withdrawButton->gameObject());
            second.anchoredPosition.y = accept.anchoredPosition.y;
            second.sizeDelta.y = accept.sizeDelta.y;
            // The buttons are placed at equal distances on either side of the centre, with one
            // width for both.
            accept.anchoredPosition.x = kSettingsButtonOffset;
            second.anchoredPosition.x = -kSettingsButtonOffset;
            accept.sizeDelta.x = second.sizeDelta.x = kSettingsButtonWidth;
        }
    }
    if (auto* overlay = gameObject().GetComponent<engine::ModalOverlay>()) overlay->onBack = std::move(onBack);
}

// Both link buttons come through here, so an address that IsWebAddress turns down is logged
// instead of opened.
void GDPRWindowController::OpenLink(const std::string& address) {
    if (!UserConsentSettings::IsWebAddress(address)) {
        engine::Log::Error("[Selk User Consent Manager] not a web address, not opened: '" + address + "'");
        return;
    }
    engine::Application::OpenURL(address);
}

// Fonts, size limits and overflow are set before the texts, and the texts before the fit, because
// FitDescription reads all of them from the description view.
void GDPRWindowController::Initialize(const UserConsentTexts& texts, std::function<void()> onAccept) {
    ShowSprite(logoImage, texts.companyLogo);
    ShowSprite(brandImage, texts.brandLogo);
    // Without a brand, the company logo takes the middle.
    if (logoImage && brandImage && texts.brandLogo.empty()) {
        engine::RectTransform& logo = engine::RectTransform::Of(logoImage->gameObject());
        logo.anchoredPosition.x = 0;
    }

    engine::Text* all[] = {_headerTextView, _gdprTextView, _termsTextView, _privacyTextView, _acceptTextView};
    if (texts.isHindi) {
        for (engine::Text* view : {_headerTextView, _termsTextView, _privacyTextView, _acceptTextView})
            if (view) view->font = hindiFontChankaya;
        // In Hindi this block shows the description in place of the ordinary view, which is
        // switched off below.
        if (hindiBlockController) {
            hindiBlockController->gameObject().SetActive(true);
            hindiBlockController->SetDescription(texts.description, texts.companyName);
            hindiBlockController->SetCompanyName(texts.companyName);
        }
        if (_gdprTextView) _gdprTextView->gameObject().SetActive(false);
    } else if (texts.isThai) {
        for (engine::Text* view : all)
            if (view) view->font = thaiFont;
        if (_headerTextView) _headerTextView->resizeTextMaxSize = kThaiHeaderMaxSize;
        if (_gdprTextView) _gdprTextView->resizeTextMaxSize = kThaiDescriptionMaxSize;
        if (_acceptTextView) _acceptTextView->resizeTextMaxSize = kThaiAcceptMaxSize;
        // The links get a fixed size as well as the limit, unlike the other Thai texts.
        for (engine::Text* view : {_termsTextView, _privacyTextView})
            if (view) {
                view->fontSize = kThaiLinkFontSize;
                view->resizeTextMaxSize = kThaiLinkFontSize;
            }
    } else {
        for (engine::Text* view : all)
            if (view) view->font = defaultFont;
    }
    // Keeps the Hindi block from showing together with the ordinary description.
    if (!texts.isHindi && hindiBlockController) hindiBlockController->gameObject().SetActive(false);
    // Overflow also tells the height estimate not to count wrapped lines.
    if (texts.needsOverflow && _gdprTextView) _gdprTextView->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;

    auto set = [&](engine::Text* view, const std::string& text) {
        if (!view) return;
        view->text = text;
        view->inDisplayOrder = texts.inDisplayOrder;
    };
    set(_headerTextView, texts.header);
    set(_gdprTextView, texts.description);
    set(_termsTextView, texts.termsButton);
    set(_privacyTextView, texts.privacyButton);
    set(_acceptTextView, texts.acceptButton);
    // Text already in display order is read from the right, so its lines are aligned there.
    if (texts.inDisplayOrder && _gdprTextView) _gdprTextView->alignment = engine::TextAnchor::UpperRight;

    // Kept beyond this call because each measured fit breaks the lines anew.
    descriptionLines_ = texts.descriptionLines;
    // False for Hindi, which makes both FitDescription and Update return at once: the ordinary
    // view is not shown then.
    descriptionFitted_ = !texts.isHindi;
    // Estimated now; the window's own layout is asked from the window's first frame on (Update), once the
    // backend has started its text renderer for that frame.
    fittedScale_ = 0;
    shownFrame_ = engine::Time::frameCount();
    FitDescription(true);
    // Hidden by default; InitializeFromSettings switches it on again after this call.
    if (_withdrawButton) _withdrawButton->gameObject().SetActive(false);

    if (_acceptButton) _acceptButton->onClick.AddListener(std::move(onAccept));
    // Copied so that the listeners own their addresses: a click can come after the texts passed in
    // are gone.
    const std::string privacy = texts.privacyLink, terms = texts.termsLink;
    if (_privacyButton) _privacyButton->onClick.AddListener([privacy] { OpenLink(privacy); });
    if (_termsButton) _termsButton->onClick.AddListener([terms] { OpenLink(terms); });

    if (isoIosText) {
        isoIosText->text = texts.languageCode;
        if (engine::Application::isDevelopmentBuild()) isoIosText->gameObject().SetActive(false);
    }
}
