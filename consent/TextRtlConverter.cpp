/*
 * Turns UTF-8 text into display order through FriBidi. SwitchRTL decodes to code points, reorders
 * each line on its own and encodes the result again; no state is kept between calls.
 */
#include "consent/TextRtlConverter.h"

#include <fribidi.h>

#include <vector>

namespace {

// When FriBidi fails, the line comes back in its logical order rather than being lost.
std::u32string LineToVisual(std::u32string_view line) {
    if (line.empty()) return {};
    std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(logical.size() + 1, 0);
    // Passed by address because FriBidi writes back the direction it resolved; being local, it
    // starts as right-to-left for each line. Even a Latin line gets this base, so "abc." becomes
    // ".abc".
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    if (!fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, nullptr, nullptr))
        return std::u32string(line);
    // Shaping may leave a zero-width filler where two letters became one ligature.
    std::u32string out;
    out.reserve(logical.size());
    // The result can be shorter than the input, since each 0xFEFF is dropped, including one that
    // was already in the text.
    for (FriBidiStrIndex i = 0; i < length; ++i)
        if (visual[static_cast<std::size_t>(i)] != 0xFEFF) out.push_back(static_cast<char32_t>(visual[static_cast<std::size_t>(i)]));
    return out;
}

}  // namespace

// Lines are cut before reordering, so the first line stays on top and the number of line breaks is
// kept. A trailing break adds an empty last line, which LineToVisual answers with nothing.
std::string TextRtlConverter::SwitchRTL(std::string_view text) {
    const std::u32string all = Decode(text);
    std::u32string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = all.find(U'\n', start);
        out += LineToVisual(std::u32string_view(all).substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
        if (end == std::u32string::npos) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return Encode(out);
}

std::u32string TextRtlConverter::Decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits tell how many bytes follow, -1 marking a byte that cannot
        // start a sequence. For D7 90, extra is 1, the lead gives 0x17, and shifting by 6 and
        // adding 0x10 gives U+05D0.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        // The length test comes first, so a sequence cut off by the end of the text is never read
        // past it.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            ok = (next >> 6) == 2;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // Only one byte is skipped, so decoding picks up again at the next possible lead byte. E2
        // 82 at the end of the text gives two U+FFFD.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string TextRtlConverter::Encode(std::u32string_view text) {
    std::string out;
    // Two bytes per character is only a starting size. Arabic presentation forms take three, as
    // U+FE8D becomes EF BA 8D, and the string then grows.
    out.reserve(text.size() * 2);
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
