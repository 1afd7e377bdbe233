#include "engine/Random.h"
#include "progress/EncryptionHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kAdd = EncryptionHandler::addInt;
constexpr std::int64_t kMultiply = EncryptionHandler::multiplyInt;
constexpr std::int64_t kLongCode = 999999999999999999;

std::vector<std::string> Parts(const std::string& text) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == '-') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::string CodeOf(const std::string& text) { return Parts(text).at(1); }

// The code letters of a text of decimal digits.
std::string Code(const std::string& digits) {
    std::string code;
    for (const char d : digits) {
        code += EncryptionHandler::encryptedStringCorrespondingToInt[static_cast<std::size_t>(d - '0')];
    }
    return code;
}

// Wrapping linear step, worked out apart from the handler.
std::int64_t Scrambled(std::int64_t n) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(kAdd) +
                                     static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(kMultiply));
}

class EncryptionHandlerTest : public testing::Test {
protected:
    void SetUp() override { engine::Random::InitState(20240601); }
};

TEST_F(EncryptionHandlerTest, TablesAreDistinctLowercaseLettersAndTheirInverse) {
    static_assert(kAdd > 0 && kMultiply >= 2);
    std::set<std::string> codes;
    for (const auto& code : EncryptionHandler::encryptedStringCorrespondingToInt) {
        ASSERT_EQ(code.size(), 1u);
        EXPECT_TRUE(code[0] >= 'a' && code[0] <= 'z') << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 10u);
    ASSERT_EQ(EncryptionHandler::myDic.size(), 10u);
    for (std::size_t d = 0; d < 10; ++d) {
        EXPECT_EQ(EncryptionHandler::myDic.at(EncryptionHandler::encryptedStringCorrespondingToInt[d]),
                  static_cast<std::int64_t>(d));
    }
    EncryptionHandler::Encrypt("1");
    for (std::size_t i = 0; i < 26; ++i) EXPECT_EQ(EncryptionHandler::alphabets[i], std::string(1, char('a' + i)));
}

TEST_F(EncryptionHandlerTest, RoundTripsEveryNumberWhoseValueFits) {
    const std::int64_t largest = (std::numeric_limits<std::int64_t>::max() - kAdd) / kMultiply;
    for (const std::int64_t n : std::vector<std::int64_t>{0, 1, 9, 10, 42, 240, 241, 1000, 99999, 2147483647,
                                                          2147483648, 123456789012345, largest - 1, largest}) {
        const std::string text = EncryptionHandler::Encrypt(std::to_string(n));
        EXPECT_EQ(EncryptionHandler::Decrypt(text), n) << n << " -> " << text;
        EXPECT_EQ(CodeOf(text), Code(std::to_string(Scrambled(n)))) << n;
    }
}

TEST_F(EncryptionHandlerTest, TextIsFourLowercasePartsAsLongAsTheValue) {
    for (const std::int64_t n : std::vector<std::int64_t>{0, 7, 240, 5000000, 318047228520443}) {
        const std::string text = EncryptionHandler::Encrypt(std::to_string(n));
        const auto parts = Parts(text);
        ASSERT_EQ(parts.size(), 4u) << text;
        const std::size_t length = std::to_string(Scrambled(n)).size();
        for (const auto& part : parts) {
            EXPECT_EQ(part.size(), length) << text;
            for (const char c : part) EXPECT_TRUE(c >= 'a' && c <= 'z') << text;
        }
    }
}

TEST_F(EncryptionHandlerTest, FillersAreDrawnAnewCodeStaysTheSame) {
    const std::string a = EncryptionHandler::Encrypt("42");
    const std::string b = EncryptionHandler::Encrypt("42");
    EXPECT_NE(a, b);
    EXPECT_EQ(CodeOf(a), CodeOf(b));
    EXPECT_EQ(EncryptionHandler::Decrypt(a), 42);
    EXPECT_EQ(EncryptionHandler::Decrypt(b), 42);

    // Over many encodings every filler position sees many different letters.
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) seen.insert(EncryptionHandler::Encrypt("42")[0]);
    EXPECT_GT(seen.size(), 20u);
}

TEST_F(EncryptionHandlerTest, TextThatIsNotAWholeNumberEncodesZero) {
    const std::string zero = CodeOf(EncryptionHandler::Encrypt("0"));
    for (const char* input : {"", "abc", "12abc", "1.5", "4 2", "--3", "+-3", "99999999999999999999",
                              "-9223372036854775809", "0x10"}) {
        const std::string text = EncryptionHandler::Encrypt(input);
        EXPECT_EQ(CodeOf(text), zero) << '"' << input << '"';
        EXPECT_EQ(EncryptionHandler::Decrypt(text), 0) << input;
    }
    // What does read as a number: blanks around it and a plus sign.
    EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt(" 42 ")), 42);
    EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt("+42")), 42);
    EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt("0007")), 7);
}

TEST_F(EncryptionHandlerTest, NegativeNumbersCodeTheirMinusAsZero) {
    // A small negative number still gives a positive value and reads back below zero, clamped.
    ASSERT_GT(Scrambled(-1), 0);
    EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt("-1")), 0);
    EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt("-100")), 0);

    // A value below zero: its minus becomes a leading 0 digit, so the text reads as the value's magnitude.
    const std::int64_t n = -1000;
    const std::int64_t v = Scrambled(n);
    ASSERT_LT(v, 0);
    const std::string text = EncryptionHandler::Encrypt(std::to_string(n));
    EXPECT_EQ(CodeOf(text), Code("0" + std::to_string(-v)));
    EXPECT_EQ(EncryptionHandler::Decrypt(text), (-v - kAdd) / kMultiply);
}

TEST_F(EncryptionHandlerTest, OverflowWrapsAndLongCodesReadAsTheCap) {
    const std::int64_t n = std::numeric_limits<std::int64_t>::max();
    const std::int64_t v = Scrambled(n);
    const std::string text = EncryptionHandler::Encrypt(std::to_string(n));
    std::string expected = std::to_string(v);
    if (expected[0] == '-') expected[0] = '0';
    EXPECT_EQ(CodeOf(text), Code(expected));
    ASSERT_GT(expected.size(), 19u);
    EXPECT_EQ(EncryptionHandler::Decrypt(text), kLongCode);

    // One past the largest number that fits wraps below zero; a minus plus 19 digits is a 20-letter code.
    const std::int64_t past = (std::numeric_limits<std::int64_t>::max() - kAdd) / kMultiply + 1;
    ASSERT_LT(Scrambled(past), 0);
    const std::string wrapped = EncryptionHandler::Encrypt(std::to_string(past));
    EXPECT_EQ(CodeOf(wrapped).size(), 20u);
    EXPECT_EQ(EncryptionHandler::Decrypt(wrapped), kLongCode);
}

struct Damaged {
    std::string text;
    std::int64_t expected;
};

TEST_F(EncryptionHandlerTest, DamagedTextsDecodeAsTheFormatSays) {
    const std::string one = Code(std::to_string(kAdd + kMultiply));
    const std::vector<Damaged> cases{
        {"x-7-z", 0},                         // a digit is not a code letter
        {"--", 0},                            // empty code part
        {"", 0},                              // no dash at all
        {"abcdef", 0},                        // no dash at all
        {Code("12345"), 0},                   // a bare code without dashes has no second piece
        {"a-", 0},                            // nothing after the first dash
        {"a-" + one + "A", 0},                // one letter outside the code spoils the whole code
        {"a-" + one + " ", 0},
        {"a-" + Code("0"), 0},                // below addInt
        {"a-" + Code(std::to_string(kAdd - 1)), 0},
        {"a-" + Code(std::to_string(kAdd)), 0},
        {"a-" + one, 1},                      // only two pieces are needed
        {"ZZ!-" + one + "-?!-", 1},           // fillers are not examined
        {"-" + one + "-a-b-c-d-e", 1},        // nor pieces past the fourth
        {"a-" + Code(std::to_string(kAdd + 5 * kMultiply + kMultiply - 1)), 5},  // division truncates
        {"a-" + Code(std::string(20, '1')), kLongCode},
        {"a-" + Code("00000000000000000000"), kLongCode},  // length alone decides, not the value
        {"a-" + Code("9999999999999999999"), 0},           // 19 digits beyond the 64-bit range read as 0
        {"a-" + Code("9223372036854775807"), (9223372036854775807LL - kAdd) / kMultiply},
        {"a-" + Code("0000000000000000001"), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptionHandler::Decrypt(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
