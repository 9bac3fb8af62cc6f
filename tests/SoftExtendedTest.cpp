// The x87 unit's arithmetic in software: known results everywhere, and on x86 every operation
// that the exact shading takes, on millions of operands, against the unit itself.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>

#include "platform/arithmetic/SoftExtended.h"

namespace {
using Kind = SoftExtended::Kind;

// A value's bits in one form for both types: zeros and not-a-numbers only by kind and sign.
struct Parts {
    Kind kind;
    bool negative;
    std::int32_t power;
    std::uint64_t mantissa;
    bool operator==(const Parts& o) const {
        if (kind != o.kind)
            return false;
        if (kind == Kind::notANumber)
            return true;
        return negative == o.negative &&
               (kind == Kind::infinite || (power == o.power && mantissa == o.mantissa));
    }
};

std::ostream& operator<<(std::ostream& out, const Parts& p) {
    const char* kinds[] = {"finite", "infinite", "NaN"};
    return out << kinds[static_cast<int>(p.kind)] << (p.negative ? " -" : " +") << "0x" << std::hex
               << p.mantissa << std::dec << " x 2^(" << p.power << " - 63)";
}

Parts partsOf(const SoftExtended& v) {
    const bool zero = v.kind() == Kind::finite && v.mantissa() == 0;
    return {v.kind(), v.negative(), zero ? 0 : v.exponent(), v.mantissa()};
}

bool hardwareIsX87() {
    return std::numeric_limits<long double>::digits == 64;
}

constexpr std::int32_t x87Bias = 16383;

// The x87 type's 80 bits: a 64-bit mantissa with an explicit leading bit, then sign and exponent.
Parts partsOf(long double v) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &v, sizeof v);
    std::uint64_t mantissa;
    std::memcpy(&mantissa, bytes, 8);
    const unsigned top = bytes[8] | unsigned{bytes[9]} << 8;
    const bool negative = (top >> 15) != 0;
    const auto field = static_cast<std::int32_t>(top & 0x7FFF);
    if (field == 0x7FFF)
        return {(mantissa << 1) == 0 ? Kind::infinite : Kind::notANumber, negative, 0, 0};
    if (mantissa == 0)
        return {Kind::finite, negative, 0, 0};
    const int shift = std::countl_zero(mantissa); // more than 0 only in a denormal
    return {Kind::finite, negative, (field == 0 ? 1 : field) - x87Bias - shift, mantissa << shift};
}

long double x87Value(bool negative, std::int32_t power, std::uint64_t mantissa) {
    const std::uint16_t top =
        static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (mantissa == 0 ? 0 : power + x87Bias));
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &mantissa, 8);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// One operand in both types.
struct Operand {
    SoftExtended soft;
    long double hard;
};

// Operands that find the faults: full random mantissas, mantissas with few bits (exact products,
// ties at the 64th bit), exact squares and their neighbours, and runs of ones next to a power of
// two. Powers from `lowPower` to `highPower`.
class Operands {
public:
    Operands(std::uint64_t seed, std::int32_t lowPower, std::int32_t highPower)
        : random(seed), powers(lowPower, highPower) {}

    Operand next(bool positive = false) {
        const std::uint64_t mantissa = nextMantissa();
        const bool negative = !positive && (random() & 1) != 0;
        const std::int32_t power = powers(random);
        return {SoftExtended::fromParts(negative, power, mantissa),
                x87Value(negative, power, mantissa)};
    }

private:
    std::mt19937_64 random;
    std::uniform_int_distribution<std::int32_t> powers;

    std::uint64_t nextMantissa() {
        constexpr std::uint64_t top = std::uint64_t{1} << 63;
        const std::uint64_t bits = random();
        switch (random() % 6) {
        case 0: { // few significant bits
            const int kept = 1 + static_cast<int>(random() % 20);
            return (bits | top) & ~((top >> (kept - 1)) - 1);
        }
        case 1: { // an exact square, or one next to it
            const std::uint64_t root = (bits >> 32) | 0x80000000u;
            const std::uint64_t square = root * root;
            const std::uint64_t step = random() % 3;
            return std::max(square + step - 1, top);
        }
        case 2: // next to a power of two
            return (random() & 1) != 0 ? top | (bits & 0xF) : ~std::uint64_t{0} - (bits & 0xF);
        case 3: // a tie when rounded to a double's 53 bits, or one unit either side
            return ((bits | top) & ~std::uint64_t{0x7FF}) + 0x3FF + random() % 3;
        default:
            return bits | top;
        }
    }
};

// Skips the test (GTEST_SKIP returns from the function that uses it) where long double is not
// the x87 type.
#define SKIP_WITHOUT_X87()                                                                         \
    if (!hardwareIsX87())                                                                          \
    GTEST_SKIP() << "long double here has " << std::numeric_limits<long double>::digits            \
                 << " mantissa bits, not the x87 unit's 64: nothing to compare against"

constexpr int samples = 1'000'000;
} // namespace

// The known values below are the x87 unit's own results.
TEST(SoftExtended, KnownResults) {
    constexpr std::uint64_t top = std::uint64_t{1} << 63;
    const auto one = SoftExtended(1), two = SoftExtended(2), three = SoftExtended(3);
    const auto onePlus = [](std::uint64_t units) {
        return SoftExtended::fromParts(false, 0, top + units);
    };
    const auto threeHalves = SoftExtended(1.5);
    const struct {
        const char* what;
        SoftExtended value;
        Parts expected;
    } cases[] = {
        {"sqrt 2, rounded down", sqrt(two), {Kind::finite, false, 0, 0xB504F333F9DE6484}},
        {"1/3, rounded up", one / three, {Kind::finite, false, -2, 0xAAAAAAAAAAAAAAAB}},
        {"2/3", two / three, {Kind::finite, false, -1, 0xAAAAAAAAAAAAAAAB}},
        {"1.5 x (1 + 1 unit): a tie, to the even mantissa above",
         onePlus(1) * threeHalves,
         {Kind::finite, false, 0, 0xC000000000000002}},
        {"1.5 x (1 + 3 units): a tie, to the even mantissa below",
         onePlus(3) * threeHalves,
         {Kind::finite, false, 0, 0xC000000000000004}},
        {"sqrt of an exact square", sqrt(SoftExtended(1 << 30)), {Kind::finite, false, 15, top}},
        {"1/0", one / SoftExtended(0), {Kind::infinite, false, 0, 0}},
        {"0/0", SoftExtended(0) / SoftExtended(0), {Kind::notANumber, true, 0, 0}},
        {"sqrt -1", sqrt(SoftExtended(-1)), {Kind::notANumber, true, 0, 0}},
        {"the largest value times 2 overflows",
         SoftExtended::fromParts(false, 16383, ~std::uint64_t{0}) * two,
         {Kind::infinite, false, 0, 0}},
        {"the least normal value over 2^62 keeps two bits",
         SoftExtended::fromParts(false, -16382, top + 0xC000) / SoftExtended(double(top >> 1)),
         {Kind::finite, false, -16382 - 62, top}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(partsOf(c.value), c.expected) << c.what;

    // To double: rounded once from the 64-bit mantissa, to nearest even.
    EXPECT_EQ(static_cast<double>(one / three), 1.0 / 3);
    EXPECT_EQ(static_cast<double>(SoftExtended::fromParts(false, 0, top | 0x400)), 1.0);
    EXPECT_EQ(static_cast<double>(SoftExtended::fromParts(false, 0, top | 0xC00)), 1 + 0x1p-51);
    EXPECT_EQ(static_cast<double>(SoftExtended::fromParts(false, 0, top | 0x401)), 1 + 0x1p-52);
    EXPECT_EQ(static_cast<double>(SoftExtended::fromParts(false, -1075, top)), 0.0); // a tie to 0
    EXPECT_EQ(static_cast<double>(SoftExtended::fromParts(false, -1075, top | 1)), 0x1p-1074);
    EXPECT_EQ(static_cast<double>(SoftExtended::fromParts(true, 1024, top)), -HUGE_VAL);
    for (double d : {0.1, 1e-310, 1e308, -2.5, 0x1p-1074})
        EXPECT_EQ(static_cast<double>(SoftExtended(d)), d);

    // To an integer, truncated: a channel times a brightness.
    EXPECT_EQ(static_cast<std::uint32_t>(SoftExtended(std::uint8_t{255}) * SoftExtended(0.5)),
              127u);
    EXPECT_EQ(static_cast<std::uint32_t>(SoftExtended(std::uint8_t{200}) * SoftExtended(1.0)),
              200u);
    EXPECT_EQ(static_cast<std::uint32_t>(SoftExtended(0.999999)), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(SoftExtended(4294967295.9)), 4294967295u);
}

TEST(SoftExtended, ProductsQuotientsAndRootsAreTheX87Units) {
    SKIP_WITHOUT_X87();
    Operands operands(20261216, -70, 70);
    for (int i = 0; i < samples; ++i) {
        const Operand a = operands.next(), b = operands.next();
        ASSERT_EQ(partsOf(a.soft * b.soft), partsOf(a.hard * b.hard))
            << partsOf(a.hard) << " x " << partsOf(b.hard);
        ASSERT_EQ(partsOf(a.soft / b.soft), partsOf(a.hard / b.hard))
            << partsOf(a.hard) << " / " << partsOf(b.hard);
        const Operand c = operands.next(true);
        ASSERT_EQ(partsOf(sqrt(c.soft)), partsOf(std::sqrt(c.hard))) << "sqrt " << partsOf(c.hard);
        ASSERT_EQ(static_cast<double>(a.soft), static_cast<double>(a.hard)) << partsOf(a.hard);
    }
}

// Overflow, and results in the x87 denormal range, rounded at their own last bit: values near
// the ends times and over ordinary ones.
TEST(SoftExtended, TheEndsOfTheRangeAreTheX87Units) {
    SKIP_WITHOUT_X87();
    Operands high(7, 16300, 16383), low(8, -16382, -16300), middle(9, -130, 130);
    const auto expectSame = [](const Operand& a, const char* op, const Operand& b) {
        const bool product = *op == 'x';
        const SoftExtended soft = product ? a.soft * b.soft : a.soft / b.soft;
        const long double hard = product ? a.hard * b.hard : a.hard / b.hard;
        ASSERT_EQ(partsOf(soft), partsOf(hard)) << partsOf(a.hard) << op << partsOf(b.hard);
        ASSERT_EQ(static_cast<double>(soft), static_cast<double>(hard)) << partsOf(hard);
        if (!soft.negative()) {
            ASSERT_EQ(partsOf(sqrt(soft)), partsOf(std::sqrt(hard))) << "sqrt " << partsOf(hard);
        }
    };
    for (int i = 0; i < samples / 10; ++i) {
        const Operand a = high.next(), c = low.next(), m = middle.next();
        ASSERT_NO_FATAL_FAILURE(expectSame(a, " x ", m));
        ASSERT_NO_FATAL_FAILURE(expectSame(a, " / ", m));
        ASSERT_NO_FATAL_FAILURE(expectSame(c, " x ", m));
        ASSERT_NO_FATAL_FAILURE(expectSame(c, " / ", m));
        ASSERT_NO_FATAL_FAILURE(expectSame(c, " x ", a));
        ASSERT_NO_FATAL_FAILURE(expectSame(a, " / ", c));
    }
}

// The exact shading's own sequence, on the integers it meets: a dot product d and a squared
// distance q below 2^31, a normal's length the root of an integer, 8-bit channels.
TEST(SoftExtended, TheShadingsStepsAreTheX87Units) {
    SKIP_WITHOUT_X87();
    std::mt19937 random(18);
    std::uniform_int_distribution<std::int32_t> integers(1,
                                                         std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<std::int32_t> squaredLengths(1, 1 << 22);
    for (int i = 0; i < samples; ++i) {
        const std::int32_t q = integers(random), d = integers(random) >> (random() % 31);
        const double length = std::sqrt(static_cast<double>(squaredLengths(random)));
        const SoftExtended soft = (SoftExtended(d) / sqrt(SoftExtended(q))) / SoftExtended(length);
        const long double hard =
            (static_cast<long double>(d) / std::sqrt(static_cast<long double>(q))) /
            static_cast<long double>(length);
        ASSERT_EQ(partsOf(soft), partsOf(hard))
            << "d " << d << ", q " << q << ", length " << length;
        const double brightness = std::min(static_cast<double>(hard), 1.0);
        ASSERT_EQ(static_cast<double>(soft), static_cast<double>(hard));
        const auto channel = static_cast<std::uint8_t>(random());
        ASSERT_EQ(static_cast<std::uint32_t>(SoftExtended(channel) * SoftExtended(brightness)),
                  static_cast<std::uint32_t>(static_cast<long double>(channel) *
                                             static_cast<long double>(brightness)));
    }
}
