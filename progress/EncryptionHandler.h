#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Keeps the stored progress from reading as a plain number. A light scrambler, not a cipher: the number goes
// through a linear step, every decimal digit becomes a code letter, and random letters pad it:
// "<filler>-<code>-<filler>-<filler>", each part as long as the code.
class EncryptionHandler {
public:
    // Letters from which the fillers are drawn; rewritten, with the same letters, at every encoding.
    static inline std::array<std::string, 26> alphabets = [] {
        std::array<std::string, 26> letters;
        for (std::size_t i = 0; i < letters.size(); ++i) letters[i] = std::string(1, static_cast<char>('a' + i));
        return letters;
    }();
    // Code letter of each decimal digit.
    static inline const std::array<std::string, 10> encryptedStringCorrespondingToInt{
        "q", "h", "w", "n", "d", "t", "k", "z", "b", "r"};
    static constexpr std::int64_t addInt = 1753;
    static constexpr std::int64_t multiplyInt = 29;
    // Code letter to digit.
    static inline const std::map<std::string, std::int64_t> myDic = [] {
        std::map<std::string, std::int64_t> inverse;
        for (std::size_t d = 0; d < encryptedStringCorrespondingToInt.size(); ++d) {
            inverse[encryptedStringCorrespondingToInt[d]] = static_cast<std::int64_t>(d);
        }
        return inverse;
    }();

    // The encoded text of the number written in input; a text that is not a whole number encodes 0.
    static std::string Encrypt(std::string_view input);
    // The number an encoded text carries, or 0 when its code part cannot be read or the value is below
    // addInt. A code part longer than 19 letters reads as 999999999999999999. A text without "-" reads as 0.
    static std::int64_t Decrypt(std::string_view input);

    EncryptionHandler() = delete;
};
