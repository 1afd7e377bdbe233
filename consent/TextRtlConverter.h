#pragma once

#include <string>
#include <string_view>

// Puts right-to-left text into display order, line by line: each line is laid out by the bidirectional
// algorithm (FriBidi) with a right-to-left base direction and answered as its characters left to right on
// screen, Arabic letters joined into their presentation forms. Left-to-right runs (a company name, digits)
// keep their own order. Widgets showing the result take it as already in display order.
class TextRtlConverter {
public:
    static std::string SwitchRTL(std::string_view text);

    // UTF-8 to code points and back (invalid bytes become U+FFFD).
    static std::u32string Decode(std::string_view utf8);
    static std::string Encode(std::u32string_view text);
};
