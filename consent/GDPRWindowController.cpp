/*
 * Fills the consent window from one UserConsentTexts and binds its buttons. Initialize works in
 * order: logos, fonts and sizes by script, texts, the scroll height, and last the button
 * listeners. The height is computed from the text and font size already set on the view, so it has
 * to come after them. Views, images and buttons are checked for null, so a template may leave some
 * out. Each call adds listeners, so Initialize belongs once to a window.
 */
#include "consent/GDPRWindowController.h"

#include <algorithm>
#include <cmath>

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

namespace {

// Ranges of Hangul, CJK, kana and full-width forms, whose glyphs are about as wide as the font
// size. DescriptionHeight counts other characters as 0.55 of it.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

// An empty name hides the whole object, not just the picture. Otherwise the sprite is created for
// the image's current rect and the object is switched on again, in case it was hidden.
void ShowSprite(engine::Image* image, const std::string& name) {
    if (!image) return;
    if (name.empty()) {
        image->gameObject().SetActive(false);
        return;
    }
    const engine::Rect rect = engine::RectTransform::Of(image->gameObject()).rect();
    const engine::Vec2 size{rect.width, rect.height};
    image->sprite = engine::Sprite::Create(name, size);
    image->preserveAspect = true;
    image->gameObject().SetActive(true);
}

}  // namespace

// An estimate from character counts, without measuring glyphs. At font size 40, spacing 1 and
// width 400, a line is 50 high and a narrow letter 22 wide. Of 25 letters, 18 fit (396); the 19th
// makes 418 and starts a second line at 160, where the other six end at 292. Two lines give 100,
// plus one font size as margin: 140.
float GDPRWindowController::DescriptionHeight(const std::string& text, float width, int fontSize, float lineSpacing,
                                              bool wraps) {
    const std::u32string all = TextRtlConverter::Decode(text);
    const float lineHeight = static_cast<float>(fontSize) * 1.25f * lineSpacing;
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
    // The last line has no newline to count it, so even an empty text is one line high.
    lines += 1;
    return std::ceil(lines * lineHeight + static_cast<float>(fontSize));
}

void GDPRWindowController::OpenLink(const std::string& address) {
    if (!UserConsentSettings::IsWebAddress(address)) {
        engine::Log::Error("[Selk User Consent Manager] not a web address, not opened: '" + address + "'");
        return;
    }
    engine::Application::OpenURL(address);
}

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
        // The description view is left out of this list: the Hindi block takes its place, and it
        // is hidden below.
        for (engine::Text* view : {_headerTextView, _termsTextView, _privacyTextView, _acceptTextView})
            if (view) view->font = hindiFontChankaya;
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
        for (engine::Text* view : {_termsTextView, _privacyTextView})
            if (view) {
                view->fontSize = kThaiLinkFontSize;
                view->resizeTextMaxSize = kThaiLinkFontSize;
            }
    } else {
        for (engine::Text* view : all)
            if (view) view->font = defaultFont;
    }
    if (!texts.isHindi && hindiBlockController) hindiBlockController->gameObject().SetActive(false);
    // Overflow leaves long lines unbroken, which is why DescriptionHeight below is told not to
    // wrap and counts newlines only.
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
    if (texts.inDisplayOrder && _gdprTextView) _gdprTextView->alignment = engine::TextAnchor::UpperRight;

    // The description's content grows with the text, so that a long one scrolls.
    if (_gdprTextView && descriptionContent && descriptionViewport && !texts.isHindi) {
        const float width = descriptionViewport->rect().width;
        const float needed = DescriptionHeight(_gdprTextView->text, width, _gdprTextView->fontSize,
                                               _gdprTextView->lineSpacing, !texts.needsOverflow);
        // The content is at least as high as the viewport: in a viewport of 600, a text needing
        // 140 gets 600, and one needing 900 gets 900 and scrolls.
        descriptionContent->sizeDelta.y = std::max(needed, descriptionViewport->rect().height);
    }

    if (_acceptButton) _acceptButton->onClick.AddListener(std::move(onAccept));
    // Copied, because texts is only a reference and may be gone when a button is clicked.
    const std::string privacy = texts.privacyLink, terms = texts.termsLink;
    if (_privacyButton) _privacyButton->onClick.AddListener([privacy] { OpenLink(privacy); });
    if (_termsButton) _termsButton->onClick.AddListener([terms] { OpenLink(terms); });

    if (isoIosText) {
        isoIosText->text = texts.languageCode;
        if (engine::Application::isDevelopmentBuild()) isoIosText->gameObject().SetActive(false);
    }
}
