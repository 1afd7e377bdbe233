#pragma once

#include <string>
#include <string_view>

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
    static std::string HebrewDescription(std::string_view companyName);
    static std::string Trim(std::string_view text);
    static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
};
