#pragma once

#include <functional>
#include <string>

#include "consent/UserConsentTexts.h"
#include "engine/Component.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class HindiBlockController;

// The consent window on its template: fills the texts, fonts and logos of one language and binds the
// buttons. The accept button is the window's only way out.
class GDPRWindowController : public engine::Component {
public:
    engine::Text* _headerTextView = nullptr;
    engine::Text* _gdprTextView = nullptr;
    engine::Text* _termsTextView = nullptr;
    engine::Text* _privacyTextView = nullptr;
    engine::Text* _acceptTextView = nullptr;
    engine::Button* _acceptButton = nullptr;
    engine::Button* _termsButton = nullptr;
    engine::Button* _privacyButton = nullptr;
    // Font families the backend knows.
    std::string thaiFont = "Noto Sans Thai";
    std::string hindiFontChankaya = "Noto Sans Devanagari";
    std::string defaultFont = "default";
    HindiBlockController* hindiBlockController = nullptr;
    engine::Image* logoImage = nullptr;
    engine::Image* brandImage = nullptr;
    engine::Text* isoIosText = nullptr;
    // The description scrolls inside this view when it is longer than it.
    engine::RectTransform* descriptionViewport = nullptr;
    engine::RectTransform* descriptionContent = nullptr;

    // Thai sizes.
    static constexpr int kThaiHeaderMaxSize = 80;
    static constexpr int kThaiDescriptionMaxSize = 60;
    static constexpr int kThaiAcceptMaxSize = 80;
    static constexpr int kThaiLinkFontSize = 80;

    void Initialize(const UserConsentTexts& texts, std::function<void()> onAccept);

    // The height a description needs at this width and font size, in canvas units (wide scripts count
    // double), so that the scroll view can reach its end.
    static float DescriptionHeight(const std::string& text, float width, int fontSize, float lineSpacing, bool wraps);

    // Opens an address in the system browser, http and https only; anything else is refused in the log.
    static void OpenLink(const std::string& address);
};
