#include "SoftExtended.h"

#include <bit>
#include <cstring>

namespace {
// The x87 exponent range: the least normal value is 2^-16382, the largest below 2^16384.
constexpr std::int32_t leastNormalPower = -16382;
constexpr std::int32_t greatestPower = 16383;
// A double's: 52 stored mantissa bits, normal powers -1022 to 1023.
constexpr int doubleFraction = 52;
constexpr std::int32_t doubleLeastNormalPower = -1022;
constexpr std::int32_t doubleGreatestPower = 1023;
constexpr std::uint64_t topBit = std::uint64_t{1} << 63;

// 128-bit unsigned arithmetic from 64-bit halves, since not every compiler has a 128-bit type.
struct Wide {
    std::uint64_t high = 0, low = 0;
};

Wide product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t half = 0xFFFFFFFF;
    const std::uint64_t a0 = a & half, a1 = a >> 32, b0 = b & half, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & half) + (p10 & half);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & half)};
}

bool less(const Wide& a, const Wide& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

Wide minus(const Wide& a, const Wide& b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// (high:low) shifted right by `count` bits, the bits shifted out kept as a sticky lowest bit.
Wide shiftedRightSticky(Wide v, int count) {
    if (count <= 0)
        return v;
    if (count >= 128)
        return {0, (v.high | v.low) != 0 ? 1u : 0u};
    if (count >= 64) {
        const int s = count - 64;
        const bool lost = v.low != 0 || (s > 0 && (v.high << (64 - s)) != 0);
        return {0, (s == 0 ? v.high : v.high >> s) | (lost ? 1u : 0u)};
    }
    const bool lost = (v.low << (64 - count)) != 0;
    return {v.high >> count, (v.low >> count | v.high << (64 - count)) | (lost ? 1u : 0u)};
}

// (high:low) / divisor with divisor's top bit set and high < divisor: the quotient (64 bits) and
// the remainder. Long division in 32-bit digits (Knuth's algorithm D for two digits).
std::uint64_t quotient(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                       std::uint64_t& remainder) {
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & (base - 1);
    const std::uint64_t n1 = low >> 32, n0 = low & (base - 1);
    std::uint64_t q1 = high / d1, rest = high - q1 * d1;
    while (q1 >= base || q1 * d0 > (rest << 32 | n1)) {
        --q1;
        rest += d1;
        if (rest >= base)
            break;
    }
    const std::uint64_t middle = (high << 32 | n1) - q1 * divisor; // exact modulo 2^64
    std::uint64_t q0 = middle / d1;
    rest = middle - q0 * d1;
    while (q0 >= base || q0 * d0 > (rest << 32 | n0)) {
        --q0;
        rest += d1;
        if (rest >= base)
            break;
    }
    remainder = (middle << 32 | n0) - q0 * divisor;
    return q1 << 32 | q0;
}

// The integer root of a 128-bit number at least 2^126 (so a 64-bit root with its top bit set),
// and what is left over: n - root^2, at most 2 x root. Two bits of n at a time.
std::uint64_t integerRoot(Wide n, Wide& left) {
    Wide rest;
    std::uint64_t root = 0;
    for (int i = 0; i < 64; ++i) {
        rest = {rest.high << 2 | rest.low >> 62, rest.low << 2 | n.high >> 62};
        n = {n.high << 2 | n.low >> 62, n.low << 2};
        root <<= 1;
        const Wide trial{root >> 63, root << 1 | 1}; // 2 x root + 1
        if (!less(rest, trial)) {
            rest = minus(rest, trial);
            root |= 1;
        }
    }
    left = rest;
    return root;
}
} // namespace

SoftExtended SoftExtended::special(Kind kind, bool negative) {
    SoftExtended v;
    v.what = kind;
    v.sign = negative;
    return v;
}

SoftExtended SoftExtended::rounded(bool negative, std::int32_t power, std::uint64_t high,
                                   std::uint64_t low) {
    if (power < leastNormalPower) { // a denormal keeps fewer bits
        const Wide kept = shiftedRightSticky({high, low}, leastNormalPower - power);
        high = kept.high;
        low = kept.low;
        power = leastNormalPower;
    }
    if ((low & topBit) != 0 && ((low << 1) != 0 || (high & 1) != 0)) {
        ++high;
        if (high == 0) { // rounded up to the next power of two
            high = topBit;
            ++power;
        }
    }
    SoftExtended v;
    v.sign = negative;
    if (high == 0)
        return v;
    const int shift = std::countl_zero(high);
    v.digits = high << shift;
    v.power = power - shift;
    if (v.power > greatestPower)
        return special(Kind::infinite, negative);
    return v;
}

SoftExtended SoftExtended::fromParts(bool negative, std::int32_t power, std::uint64_t mantissa) {
    if (mantissa == 0)
        return rounded(negative, 0, 0, 0);
    const int shift = std::countl_zero(mantissa);
    return rounded(negative, power - shift, mantissa << shift, 0);
}

SoftExtended::SoftExtended(std::int32_t value) : sign(value < 0) {
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : std::uint64_t(value);
    if (magnitude == 0)
        return;
    const int shift = std::countl_zero(magnitude);
    digits = magnitude << shift;
    power = 63 - shift;
}

SoftExtended::SoftExtended(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    sign = (bits >> 63) != 0;
    const auto field = static_cast<std::int32_t>(bits >> doubleFraction & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << doubleFraction) - 1);
    if (field == 0x7FF) {
        what = fraction == 0 ? Kind::infinite : Kind::notANumber;
    } else if (field == 0) { // zero, or a subnormal double: a normal extended value
        if (fraction != 0) {
            const int shift = std::countl_zero(fraction);
            digits = fraction << shift;
            power = (63 - shift) + doubleLeastNormalPower - doubleFraction;
        }
    } else {
        digits = (fraction | std::uint64_t{1} << doubleFraction) << (63 - doubleFraction);
        power = field - doubleGreatestPower;
    }
}

SoftExtended::operator double() const {
    std::uint64_t bits = std::uint64_t{sign} << 63;
    if (what == Kind::notANumber) {
        bits |= std::uint64_t{0x7FF8} << 48;
    } else if (what == Kind::infinite) {
        bits |= std::uint64_t{0x7FF} << doubleFraction;
    } else if (digits != 0) {
        // Keep 53 bits, fewer for a subnormal double, and round the rest away to nearest even.
        std::int32_t p = power;
        const int dropped =
            (63 - doubleFraction) + (p < doubleLeastNormalPower ? doubleLeastNormalPower - p : 0);
        const Wide parts = shiftedRightSticky({digits, 0}, dropped);
        std::uint64_t kept = parts.high;
        const std::uint64_t below = parts.low;
        if ((below & topBit) != 0 && ((below << 1) != 0 || (kept & 1) != 0))
            ++kept;
        if (p < doubleLeastNormalPower) {
            bits |= kept; // a subnormal double; one rounded up to 2^52 is the least normal one
        } else {
            if (kept >> (doubleFraction + 1) != 0) {
                kept >>= 1;
                ++p;
            }
            if (p > doubleGreatestPower)
                bits |= std::uint64_t{0x7FF} << doubleFraction;
            else
                bits |= std::uint64_t(p + doubleGreatestPower) << doubleFraction |
                        (kept & ((std::uint64_t{1} << doubleFraction) - 1));
        }
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

SoftExtended::operator std::uint32_t() const {
    if (what != Kind::finite || digits == 0 || power < 0)
        return 0;
    if (sign || power > 31)
        return 0;
    return static_cast<std::uint32_t>(digits >> (63 - power));
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    using Kind = SoftExtended::Kind;
    const bool negative = a.sign != b.sign;
    if (a.what == Kind::notANumber || b.what == Kind::notANumber)
        return SoftExtended::special(Kind::notANumber, negative);
    if (a.what == Kind::infinite || b.what == Kind::infinite) {
        const bool zero =
            (a.what == Kind::finite && a.digits == 0) || (b.what == Kind::finite && b.digits == 0);
        return SoftExtended::special(zero ? Kind::notANumber : Kind::infinite, negative);
    }
    if (a.digits == 0 || b.digits == 0)
        return SoftExtended::rounded(negative, 0, 0, 0);
    const Wide p = product(a.digits, b.digits); // at least 2^126
    if ((p.high & topBit) != 0)
        return SoftExtended::rounded(negative, a.power + b.power + 1, p.high, p.low);
    return SoftExtended::rounded(negative, a.power + b.power, p.high << 1 | p.low >> 63,
                                 p.low << 1);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    using Kind = SoftExtended::Kind;
    const bool negative = a.sign != b.sign;
    if (a.what == Kind::notANumber || b.what == Kind::notANumber)
        return SoftExtended::special(Kind::notANumber, negative);
    const bool aZero = a.what == Kind::finite && a.digits == 0;
    const bool bZero = b.what == Kind::finite && b.digits == 0;
    if (a.what == Kind::infinite)
        return SoftExtended::special(b.what == Kind::infinite ? Kind::notANumber : Kind::infinite,
                                     negative);
    if (b.what == Kind::infinite)
        return SoftExtended::rounded(negative, 0, 0, 0);
    if (bZero)
        return SoftExtended::special(aZero ? Kind::notANumber : Kind::infinite, negative);
    if (aZero)
        return SoftExtended::rounded(negative, 0, 0, 0);
    std::uint64_t remainder;
    if (a.digits >= b.digits) {
        // A 65-bit quotient: its leading 1, then 64 more bits; the last of them is dropped.
        const std::uint64_t q = quotient(a.digits - b.digits, 0, b.digits, remainder);
        return SoftExtended::rounded(negative, a.power - b.power, topBit | q >> 1,
                                     (q & 1) << 63 | (remainder != 0 ? 1u : 0u));
    }
    const std::uint64_t q = quotient(a.digits, 0, b.digits, remainder); // 64 bits, top bit set
    // The first dropped bit is 2 x remainder >= divisor; more follow unless it is exactly equal.
    const std::uint64_t other = b.digits - remainder;
    const std::uint64_t low = remainder > other    ? topBit | 1
                              : remainder == other ? topBit
                                                   : (remainder != 0 ? 1u : 0u);
    return SoftExtended::rounded(negative, a.power - b.power - 1, q, low);
}

SoftExtended sqrt(SoftExtended a) {
    using Kind = SoftExtended::Kind;
    if (a.what == Kind::notANumber || (a.sign && !(a.what == Kind::finite && a.digits == 0)))
        return SoftExtended::special(Kind::notANumber, true);
    if (a.what == Kind::infinite || a.digits == 0)
        return a;
    // digits x 2^(power - 63) as n x 2^(2k - 126) with n at least 2^126: the root is
    // root(n) x 2^(k - 63).
    const bool odd = (a.power & 1) != 0;
    const Wide n = odd ? Wide{a.digits, 0} : Wide{a.digits >> 1, a.digits << 63};
    const std::int32_t k = odd ? (a.power - 1) / 2 : a.power / 2;
    Wide left;
    const std::uint64_t root = integerRoot(n, left);
    // The exact root lies above root + 1/2 when n - root^2 exceeds root (never exactly on it).
    const Wide r{0, root};
    const std::uint64_t low = less(r, left) ? topBit | 1 : (left.high | left.low) != 0 ? 1u : 0u;
    return SoftExtended::rounded(false, k, root, low);
}
