/*
 * Checks a decimal held as a 64-bit count of units with a scale, so that 2.99 is 299 units at
 * scale 2. The tests go from parsing and printing, through multiplying by a whole factor and
 * cutting to an integer, to equality between different scales. Parse hands back an optional, which
 * is empty for text it refuses.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "pod/Decimal.h"

using RookGamePod::Decimal;

namespace {

TEST(DecimalTest, ParsesAndPrintsInvariantTextExactly) {
    struct Case {
        const char* text;
        std::int64_t units;
        int scale;
        const char* printed;
    };
    const Case cases[] = {
        {"2.99", 299, 2, "2.99"},   {"0.999", 999, 3, "0.999"}, {"10", 10, 0, "10"},
        {"-0.5", -5, 1, "-0.5"},    {"+1.25", 125, 2, "1.25"},  {"2.990", 2990, 3, "2.990"},
        {".5", 5, 1, "0.5"},        {"7.", 7, 0, "7"},          {"0.000001", 1, 6, "0.000001"},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), 0, "9223372036854775807"},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        const auto parsed = Decimal::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->units(), c.units) << c.text;
        EXPECT_EQ(parsed->scale(), c.scale) << c.text;
        EXPECT_EQ(parsed->ToString(), c.printed) << c.text;
    }
    // The last two are refused for size: the first is one above the int64 maximum, the second has
    // 19 decimals where scale 18 is still accepted.
    for (const char* bad : {"", "-", ".", "1.2.3", "2,99", "1e3", " 1", "abc", "9223372036854775808",
                            "0.0000000000000000001"})
        EXPECT_FALSE(Decimal::Parse(bad).has_value()) << bad;
}

TEST(DecimalTest, MinorUnitsKeepTheBase10Digits) {
    EXPECT_EQ(Decimal::Parse("2.99")->Multiply(100).Truncate(), 299);
    // 0.999 times 100 is 99.9, and Truncate drops the fraction instead of rounding up to 100.
    EXPECT_EQ(Decimal::Parse("0.999")->Multiply(100).Truncate(), 99);
    EXPECT_EQ(Decimal::Parse("-1.999")->Multiply(100).Truncate(), -199) << "toward zero";
    EXPECT_EQ(Decimal::Parse("0.1")->Multiply(3).ToString(), "0.3");
    // Many decimals: the factor moves the point, no digit is lost and nothing overflows.
    EXPECT_EQ(Decimal::Parse("2.990000000000000000")->Multiply(100).Truncate(), 299);
    EXPECT_EQ(Decimal::Parse("-9.223372036854775807")->Multiply(100).Truncate(), -922);
    // At scale 0 no decimals are left to take up the factor, so the units themselves would grow to
    // about ten times the int64 range.
    EXPECT_THROW(Decimal(std::numeric_limits<std::int64_t>::max() / 10, 0).Multiply(100), std::overflow_error);
    EXPECT_THROW(Decimal(1, 19), std::out_of_range);
    EXPECT_DOUBLE_EQ(Decimal::Parse("2.99")->ToDouble(), 2.99);
}

TEST(DecimalTest, EqualityIsNumeric) {
    EXPECT_EQ(*Decimal::Parse("2.9"), *Decimal::Parse("2.90"));
    EXPECT_EQ(Decimal::FromInteger(3), Decimal(300, 2));
    EXPECT_FALSE(*Decimal::Parse("2.9") == *Decimal::Parse("2.91"));
    // Bringing both to scale 18 would multiply the int64 maximum by 10^18, so the comparison has
    // to answer without that product.
    EXPECT_FALSE(Decimal(std::numeric_limits<std::int64_t>::max(), 0) == Decimal(1, 18));
}

}  // namespace
