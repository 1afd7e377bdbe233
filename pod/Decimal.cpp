#include "pod/Decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace RookGamePod {

namespace {

// The index is the exponent, from 0 to kMaxScale. 10^18 is the largest power of ten that fits in
// 64 signed bits, so raising kMaxScale would need a wider type as well as a longer table.
constexpr std::int64_t kPow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000,
                                   100000000000000000,
                                   1000000000000000000};

}  // namespace

Decimal::Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {
    if (scale < 0 || scale > kMaxScale) throw std::out_of_range("Decimal scale out of range");
}

// A digit is needed on only one side of the point: ".5" becomes 5 at scale 1, and "5." becomes 5
// at scale 0. Spaces, exponents and group separators are refused.
std::optional<Decimal> Decimal::Parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a negative number, so that the most negative value fits too.
    std::int64_t units = 0;
    int scale = 0;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        const int d = c - '0';
        // Tests whether units * 10 - d would pass the minimum before computing it, since signed
        // overflow is undefined. Division truncates toward zero: with units at
        // -922337203685477580, a digit 8 is accepted and lands exactly on the minimum, while a 9
        // moves the limit to -922337203685477579 and is refused.
        if (units < (std::numeric_limits<std::int64_t>::min() + d) / 10) return std::nullopt;
        units = units * 10 - d;
        // Trailing zeros count as places, so "2.990" is kept as 2990 at scale 3, and a 19th
        // decimal is refused even when it is zero.
        if (point && ++scale > kMaxScale) return std::nullopt;
    }
    // Catches empty text, a lone sign and a lone point.
    if (!digits) return std::nullopt;
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign
        // does not fit.
        if (units == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        units = -units;
    }
    return Decimal(units, scale);
}

std::string Decimal::ToString() const {
    const bool negative = units_ < 0;
    // Digits of the magnitude, from an unsigned value so that the most negative number prints too.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(units_)
                                       : static_cast<std::uint64_t>(units_);
    std::string digits = std::to_string(magnitude);
    // Pads with zeros until one digit stands before the point: 5 at scale 2 becomes "005", then
    // "0.05".
    if (static_cast<int>(digits.size()) <= scale_) digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
    if (scale_ > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
    return negative ? "-" + digits : digits;
}

double Decimal::ToDouble() const { return static_cast<double>(units_) / static_cast<double>(kPow10[scale_]); }

Decimal Decimal::Multiply(std::int64_t factor) const {
    // A factor's tens move the point first (2.990000000000000000 x 100 is 299.0000000000000000, exactly), so
    // only a product whose digits really do not fit is an overflow.
    int scale = scale_;
    // The result may have fewer places than the operand: 2.99 x 30 becomes 299 x 3 at scale 1,
    // which is 89.7. A zero factor is left out so that the scale stays, and 2.99 x 0 prints as
    // "0.00".
    while (scale > 0 && factor != 0 && factor % 10 == 0) {
        factor /= 10;
        --scale;
    }
    std::int64_t product = 0;
    if (__builtin_mul_overflow(units_, factor, &product)) throw std::overflow_error("Decimal multiplication overflow");
    return Decimal(product, scale);
}

std::int64_t Decimal::Truncate() const { return units_ / kPow10[scale_]; }

bool operator==(const Decimal& a, const Decimal& b) {
    // Compare at the larger scale; a value that would overflow there cannot equal the other.
    const Decimal& fine = a.scale_ >= b.scale_ ? a : b;
    const Decimal& coarse = a.scale_ >= b.scale_ ? b : a;
    std::int64_t widened = 0;
    // 2.9 against 2.90 widens 29 by 10 to 290, which matches. The difference of two valid scales
    // lies in 0..18, so the lookup stays in the table.
    if (__builtin_mul_overflow(coarse.units_, kPow10[fine.scale_ - coarse.scale_], &widened)) return false;
    return widened == fine.units_;
}

}  // namespace RookGamePod
