#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace RookGamePod {

// An exact base-10 number: units x 10^-scale. Prices must keep their digits (2.99 x 100 is 299, not
// 298.99999), and print as the store gave them.
class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // Throws std::out_of_range for a scale outside 0..kMaxScale.
    Decimal(std::int64_t units, int scale);
    static Decimal FromInteger(std::int64_t value) { return Decimal(value, 0); }

    // Invariant-culture text: optional sign, digits, optional '.' and digits ("2.99", "-0.5", "10").
    // Nothing for anything else, or for more digits than fit.
    static std::optional<Decimal> Parse(std::string_view text);

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    // Invariant-culture text keeping the scale's digits ("2.99", "2.990", "-0.5").
    std::string ToString() const;
    double ToDouble() const;
    // Exact product; throws std::overflow_error when it does not fit.
    Decimal Multiply(std::int64_t factor) const;
    // The whole part, truncated toward zero.
    std::int64_t Truncate() const;

    // Numeric equality: 2.9 == 2.90.
    friend bool operator==(const Decimal& a, const Decimal& b);

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

}  // namespace RookGamePod
