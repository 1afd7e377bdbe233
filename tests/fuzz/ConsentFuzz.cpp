#include <string>

#include "consent/ArabicShaper.h"
#include "consent/TextRtlConverter.h"
#include "consent/UserConsentLocalization.h"
#include "consent/UserConsentSettings.h"
#include "consent/UserConsentTexts.h"
#include "engine/Log.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

UserConsentSettings ShippedSettings() {
    UserConsentSettings settings;
    settings.companyName = "Brenvik Games";
    settings.termsLink = "https://brenvik.example/gyrelance/terms";
    settings.privacyLink = "https://brenvik.example/gyrelance/privacy";
    return settings;
}

// Decoding is total: what it gives encodes and decodes to itself.
void CheckUtf8(std::string_view text, std::string_view input) {
    const std::u32string decoded = TextRtlConverter::Decode(text);
    if (TextRtlConverter::Decode(TextRtlConverter::Encode(decoded)) != decoded)
        fuzz::Fail("a decoded text does not survive encoding", input);
}

}  // namespace

// The consent window's records: its texts in every language and its settings, and the script rules the
// texts go through (Arabic shaping and ordering, Hebrew ordering, long link labels broken in two).
GYRELANCE_FUZZ_TARGET(consent) {
    engine::Log::SetQuiet(true);
    static const UserConsentSettings shipped = ShippedSettings();
    const std::string_view text = fuzz::Text(data, size);

    std::string error;
    const auto settings = UserConsentSettings::Parse(text, &error);
    if (!settings && error.empty()) fuzz::Fail("consent settings refused without a reason", text);
    if (settings) {
        (void)UserConsentSettings::IsWebAddress(settings->termsLink);
        (void)UserConsentSettings::IsWebAddress(settings->connectionCheckLink);
    }

    error.clear();
    auto localization = UserConsentLocalization::Parse(text, &error);
    if (!localization && error.empty()) fuzz::Fail("consent texts refused without a reason", text);
    if (localization) {
        for (const char* tag : {"en-US", "ar", "iw-IL", "hi", "th", "pt-BR", "sr-Latn-RS", ""}) {
            localization->ChooseLanguage(tag);
            const UserConsentLanguage* language = localization->current();
            if (!language && !localization->localizations.empty())
                fuzz::Fail("no language chosen from a record that has some", text);
        }
        std::size_t shown = 0;
        for (const UserConsentLanguage& language : localization->localizations) {
            if (++shown > 8) break;  // a few languages reach every rule; more only repeat them
            const UserConsentTexts texts =
                UserConsentTexts::For(language, settings ? *settings : shipped, language.languageIso);
            CheckUtf8(texts.description, text);
            CheckUtf8(texts.header, text);
        }
    }

    // A language's texts can hold anything: each rule on the raw bytes.
    CheckUtf8(text, text);
    CheckUtf8(ArabicShaper::Shape(text), text);
    CheckUtf8(TextRtlConverter::SwitchRTL(text), text);
    (void)UserConsentTexts::BreakLongButtonText(text);
    (void)UserConsentTexts::ArabicDescription(text, shipped.companyName);
    (void)UserConsentTexts::HebrewDescription(text);
    return 0;
}
