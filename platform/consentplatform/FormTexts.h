#pragma once

#include <string_view>

namespace cmp {

// The consent platform's forms in the languages it ships, chosen by the device's language (English for any
// other). Right-to-left texts are in reading order: the text renderer orders them for display.
struct FormTexts {
    std::string_view language;  // the device language's code ("iw" and "he" are both Hebrew)
    std::string_view consentTitle;
    std::string_view consentMessage;
    std::string_view privacyTitle;
    std::string_view privacyMessage;
    std::string_view consent;
    std::string_view decline;
    std::string_view close;

    static const FormTexts& English();
    // The texts for a language code ("pt", "pt-BR" or "pt_BR"); English when it is not one of the platform's.
    static const FormTexts& For(std::string_view language);
    // Every language the forms speak, English first.
    static const FormTexts* begin();
    static const FormTexts* end();
};

}  // namespace cmp
