/*
 * Turns a whole number into padded letter text and back. Encrypt multiplies by multiplyInt, adds
 * addInt, swaps each digit for its code letter and surrounds the code with random fillers; Decrypt
 * takes the part between the first two dashes and undoes the steps in reverse. For example 5
 * becomes 5 x 29 + 1753 = 1898, four code letters, and reading back gives (1898 - 1753) / 29 = 5.
 */
#include "progress/EncryptionHandler.h"

#include "engine/Random.h"

#include <charconv>

namespace {

// A signed 64-bit decimal: optional surrounding blanks, an optional sign, digits, nothing else.
bool ReadInt64(std::string_view text, std::int64_t& out) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is removed by hand. Without the check
    // that follows, "+-5" would pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects both a number outside 64 bits and leftover text, as in "12a"; out is then left
    // untouched.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string RandomLetters(std::size_t count) {
    std::string letters;
    letters.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The index must stay within 0 to 25, so this relies on Range leaving out its upper bound.
        letters += EncryptionHandler::alphabets[static_cast<std::size_t>(engine::Random::Range(0, 26))];
    }
    return letters;
}

}  // namespace

std::string EncryptionHandler::Encrypt(std::string_view input) {
    std::int64_t n = 0;
    if (!ReadInt64(input, n)) n = 0;

    // Wraps on overflow, as the stored format always has.
    const std::int64_t v = static_cast<std::int64_t>(static_cast<std::uint64_t>(addInt) +
                                                     static_cast<std::uint64_t>(n) *
                                                         static_cast<std::uint64_t>(multiplyInt));
    const std::string t = std::to_string(v);

    std::string code;
    code.reserve(t.size());
    for (const char c : t) {
        // Only a leading minus sign is not a digit; it is coded as 0.
        const std::size_t d = (c >= '0' && c <= '9') ? static_cast<std::size_t>(c - '0') : 0;
        code += encryptedStringCorrespondingToInt[d];
    }

    for (std::size_t i = 0; i < alphabets.size(); ++i) alphabets[i] = std::string(1, static_cast<char>('a' + i));
    // The fillers match the code's length and carry no information; Decrypt skips them, so the
    // same number can encode to different texts.
    const std::string first = RandomLetters(t.size());
    const std::string second = RandomLetters(t.size());
    const std::string third = RandomLetters(t.size());
    return first + "-" + code + "-" + second + "-" + third;
}

std::int64_t EncryptionHandler::Decrypt(std::string_view input) {
    const std::size_t firstDash = input.find('-');
    if (firstDash == std::string_view::npos) return 0;
    std::string_view code = input.substr(firstDash + 1);
    const std::size_t secondDash = code.find('-');
    // Without a second dash, everything after the first one counts as code.
    if (secondDash != std::string_view::npos) code = code.substr(0, secondDash);

    std::string digits;
    digits.reserve(code.size());
    for (const char c : code) {
        const auto it = myDic.find(std::string(1, c));
        if (it == myDic.end()) {
            // One unknown letter voids the whole code; the digits before it are not used.
            digits.clear();
            break;
        }
        digits += static_cast<char>('0' + it->second);
    }
    if (digits.empty()) return 0;
    // Tested after the letters, so an overlong code with an unknown letter gives 0 and not this
    // cap.
    if (code.size() > 19) return 999999999999999999;

    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Nineteen digits can still exceed 9223372036854775807. The value then becomes 0, the division
    // below gives -60, and the result is 0.
    if (ec != std::errc() || end != digits.data() + digits.size()) v = 0;

    // Integer division drops any remainder: 1800 gives 47 / 29, which is 1.
    const std::int64_t r = (v - addInt) / multiplyInt;
    return r >= 0 ? r : 0;
}
