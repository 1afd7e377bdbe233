#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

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
// buttons. Asking for consent, the accept button is the window's only way out; opened from the settings, a
// second button beside it withdraws a given consent (or closes the window), and the back key closes it.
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
    // The window from the settings: withdraw, or close.
    engine::Button* _withdrawButton = nullptr;
    engine::Text* _withdrawTextView = nullptr;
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

    // Where the two buttons of the window from the settings sit, side by side in the accept button's row.
    static constexpr float kSettingsButtonWidth = 420;
    static constexpr float kSettingsButtonOffset = 225;

    void Initialize(const UserConsentTexts& texts, std::function<void()> onAccept);
    // From the settings: with consent given, Accept keeps it and the second button withdraws it; without,
    // the accept button reads "give consent" and the second button closes the window. The back key runs onBack.
    void InitializeFromSettings(const UserConsentTexts& texts, bool consented, std::function<void()> onAccept,
                                std::function<void()> onSecond, std::function<void()> onBack);

    // The description's lines and its scrolling height follow the window's own text layout again when the
    // window's scale has changed (a new window size).
    void Update() override;

    // The height a description needs at this width and font size, in canvas units, where no text layout is
    // at hand (a headless run): wide scripts count double, Arabic lines stand almost twice as far apart.
    static float DescriptionHeight(const std::string& text, float width, int fontSize, float lineSpacing, bool wraps);

    // Opens an address in the system browser, http and https only; anything else is refused in the log.
    static void OpenLink(const std::string& address);

private:
    // Breaks right-to-left lines wider than the view and sizes the scrolling content to the text, from the
    // window's text layout, or estimated.
    void FitDescription(bool estimate);

    std::vector<std::string> descriptionLines_;  // reading order; right-to-left languages only
    bool descriptionFitted_ = false;
    float fittedScale_ = 0;
    std::int64_t shownFrame_ = 0;
};
