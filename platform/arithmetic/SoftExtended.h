#pragma once
// The x87 unit's extended precision in software, for compilers whose long double is another
// type (arm64 and WebAssembly: 113 bits; MSVC: a plain double). A value has a 64-bit mantissa
// and the x87 exponent range; every operation rounds its exact result once, to the nearest
// value, ties to the even mantissa, as the x87 unit does with its precision set to 64 bits, so
// a frame computed with it has the x87 frame's bits.
//
// Only what the exact shading takes: conversions from integers and doubles (exact), the square
// root, the product and the quotient, and the conversions to a double (rounded to nearest even)
// and to an unsigned integer (truncated, for values in [0, 2^32)).
#include <cstdint>

class SoftExtended {
public:
    SoftExtended() = default;
    explicit SoftExtended(std::int32_t value);
    explicit SoftExtended(std::uint8_t value) : SoftExtended(std::int32_t{value}) {}
    explicit SoftExtended(double value);
    // sign x mantissa x 2^(power - 63), the mantissa's top bit set (or 0), rounded into range.
    static SoftExtended fromParts(bool negative, std::int32_t power, std::uint64_t mantissa);

    explicit operator double() const;
    // Truncated toward zero; a value outside [0, 2^32), or not a number, gives 0. (A conversion
    // that C++ leaves undefined there; the shading tests its values first.)
    explicit operator std::uint32_t() const;

    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend SoftExtended sqrt(SoftExtended a);

    // Both values' bits, for the tests: the sign, the unbiased exponent of the leading bit, the
    // mantissa with its leading bit at the top (0 for zero), and the kind.
    enum class Kind : std::uint8_t { finite, infinite, notANumber };
    bool negative() const { return sign; }
    std::int32_t exponent() const { return power; }
    std::uint64_t mantissa() const { return digits; }
    Kind kind() const { return what; }

private:
    // The value is digits x 2^(power - 63); digits has its top bit set, or is 0 for a zero. A
    // denormal keeps this form with a power below the least normal one, its low bits zero.
    std::uint64_t digits = 0;
    std::int32_t power = 0;
    bool sign = false;
    Kind what = Kind::finite;

    static SoftExtended special(Kind kind, bool negative);
    // The exact value (high + low / 2^64) x 2^(power - 63), high's top bit set, rounded to a
    // 64-bit mantissa in the x87 range. `low` carries every bit below: its top bit is the first
    // one dropped, and it is odd when any nonzero bit lies beyond it.
    static SoftExtended rounded(bool negative, std::int32_t power, std::uint64_t high,
                                std::uint64_t low);
};
