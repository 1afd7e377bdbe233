#pragma once

#include <string>
#include <string_view>

// Arabic for a renderer that draws as it stands: diacritics dropped, Western digits written as Hindu-Arabic
// ones, letters joined into their presentation forms and each line put into display order
// (TextRtlConverter).
class ArabicShaper {
public:
    static std::string Shape(std::string_view text);
    // The same text before joining and ordering: without diacritics, with Hindu-Arabic digits.
    static std::u32string Prepare(std::u32string_view text);
    static bool IsDiacritic(char32_t c);
};
