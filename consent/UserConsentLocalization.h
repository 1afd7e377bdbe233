#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "consent/UserConsentLanguage.h"

// The consent window's texts in every language, a read-only asset in resources under
// "UserConsentLocalization". Loading it chooses the language from the device's.
class UserConsentLocalization {
public:
    static constexpr const char* GDPRLocalizationFileName = "UserConsentLocalization";
    static constexpr const char* EnglishIso = "en-US";

    std::vector<UserConsentLanguage> localizations;
    std::string currentLanguage;  // lower case
    int currentLanguageIndex = -1;

    // The window's English texts, built in: what the window shows when the texts asset cannot be read, and
    // what a language without one of the newer texts shows for it.
    static const UserConsentLanguage& BuiltInEnglish();
    // A record of the built-in English alone, chosen.
    static UserConsentLocalization BuiltIn();

    // The texts of the chosen language; null when the record has no languages at all.
    const UserConsentLanguage* current() const;

    // Picks the texts for this tag (see the .cpp): the exact tag, else its language, else English after an
    // error line. Sets currentLanguage and currentLanguageIndex.
    void ChooseLanguage(std::string_view tag);

    // The device's language tag from the Android platform, "pt-BR"; empty when it answers nothing.
    static std::string DeviceLanguageTag();

    // The record in this JSON text ({"localizations": [{"languageIso": ..., ...}, ...]}); nothing, with the
    // reason in *error, when it is not such a record. The language is not chosen.
    static std::optional<UserConsentLocalization> Parse(std::string_view json, std::string* error = nullptr);
    // From resources, with the device's language chosen; nothing when the asset is missing or unreadable
    // (named in an error line).
    static std::optional<UserConsentLocalization> Load();
    // The same, or the built-in English texts after an error line saying so.
    static UserConsentLocalization LoadOrBuiltIn();
};
