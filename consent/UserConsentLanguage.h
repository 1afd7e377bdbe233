#pragma once

#include <string>

// One language's texts of the consent window.
struct UserConsentLanguage {
    static constexpr const char* PlaceholderCompany = "<companyname>";
    static constexpr const char* ArabicIso = "ar";
    static constexpr const char* ThaiIso = "th";
    static constexpr const char* HebrewIso = "iw-IL";
    static constexpr const char* HindiIso = "hi";

    std::string languageIso;
    std::string GDPRDescription;
    std::string GDPRAcceptButton;
    std::string GDPRHeader;
    std::string GDPRTermsButton;
    std::string GDPRPrivacyButton;
    // The window opened from the settings: withdraw a given consent, give it again, or leave it as it is.
    std::string GDPRWithdrawButton;
    std::string GDPRGiveAgainButton;
    std::string GDPRCloseButton;
};
