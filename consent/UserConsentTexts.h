#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "consent/UserConsentLanguage.h"
#include "consent/UserConsentSettings.h"

// What the consent window shows in one language, with the script rules applied: Arabic shaped and
// ordered, Hebrew ordered, long link labels broken in two, the company name filled in.
struct UserConsentTexts {
    // The Hebrew description is the package's own; it names this company, which becomes the settings'.
    static constexpr const char* kHebrewDescription =
        "המשחק מגיע אליך מ-Selk Games.\n"
        "אנו אוספים נתוני שימוש לשיפור המשחק\n"
        "ולהצגת פרסומות. בלחיצה על אישור\n"
        "את/ה מסכים/ה לתנאים ולמדיניות הפרטיות.";
    static constexpr const char* kHebrewCompanyName = "Selk Games";
    // Arabic descriptions start a new line before each word that begins with this letter (waw, "and").
    static constexpr char32_t kArabicLineLetter = U'\u0648';
    // Link labels of this many characters or more are broken at their last space.
    static constexpr std::size_t kLongButtonText = 18;
    // From this many characters on, an Arabic company name gets a line of its own.
    static constexpr std::size_t kLongArabicCompanyName = 12;

    std::string header;
    std::string description;
    std::string termsButton;
    std::string privacyButton;
    std::string acceptButton;
    // The window from the settings: its second button (withdraw, or close) and the accept button's text
    // where consent is to be given again.
    std::string withdrawButton;
    std::string closeButton;
    std::string giveAgainButton;
    // Arabic and Hebrew: the description's lines in reading order (Arabic shaped), before they are put in
    // display order, so that the window can break a line that is wider than its view.
    std::vector<std::string> descriptionLines;
    std::string termsLink;
    std::string privacyLink;
    bool isHindi = false;
    bool needsOverflow = false;   // Arabic or Hebrew: the description keeps its own lines
    bool isThai = false;
    bool inDisplayOrder = false;  // Arabic or Hebrew: the texts are already in display order
    std::string companyName;
    std::string companyLogo;
    std::string brandLogo;
    std::string languageCode;

    static UserConsentTexts For(const UserConsentLanguage& language, const UserConsentSettings& settings,
                                std::string languageCode);

    // Trims, then breaks a text of kLongButtonText characters or more at its last space.
    static std::string BreakLongButtonText(std::string_view text);
    static std::string ArabicDescription(std::string_view description, std::string_view companyName);
    static std::vector<std::string> ArabicDescriptionLines(std::string_view description, std::string_view companyName);
    static std::vector<std::string> HebrewDescriptionLines(std::string_view companyName);
    // Lines in reading order to one right-to-left text in display order, top line first.
    static std::string RtlDisplay(const std::vector<std::string>& lines);
    // Breaks every line that `fits` turns down at its last space that leaves a first part it takes (a word
    // wider than the view alone stays whole), and goes on with the rest.
    static std::vector<std::string> FitLines(const std::vector<std::string>& lines,
                                             const std::function<bool(const std::string& line)>& fits);
    static std::string HebrewDescription(std::string_view companyName);
    static std::string Trim(std::string_view text);
    static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
};
