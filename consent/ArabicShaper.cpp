/*
 * Shape turns the text into code points, has Prepare drop marks and swap digits one by one, and
 * gives the re-encoded result to TextRtlConverter.
 */
#include "consent/ArabicShaper.h"

#include "consent/TextRtlConverter.h"

bool ArabicShaper::IsDiacritic(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) ||
           c == 0x06E7 || c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

std::u32string ArabicShaper::Prepare(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (IsDiacritic(c)) continue;
        // A digit keeps its offset from zero: '7' becomes 0x0660 + 7 = 0x0667.
        if (c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
        out.push_back(c);
    }
    return out;
}

std::string ArabicShaper::Shape(std::string_view text) {
    return TextRtlConverter::SwitchRTL(TextRtlConverter::Encode(Prepare(TextRtlConverter::Decode(text))));
}
