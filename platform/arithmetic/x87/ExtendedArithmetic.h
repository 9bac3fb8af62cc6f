#pragma once
// Extended precision where the compiler's long double is the x87 type (GCC, Clang and
// mingw-w64 on x86): the unit itself, with its precision set to the full 64-bit mantissa.
#include <cmath>

using Extended = long double;

inline Extended squareRoot(Extended value) {
    return std::sqrt(value);
}

// Linux starts every thread with the full precision, but Windows starts threads with the
// precision cut to 53 bits, which would draw other bits: every worker sets it for itself before
// it runs.
inline unsigned short x87ControlWord() {
    unsigned short word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void setX87ControlWord(unsigned short word) {
    asm volatile("fldcw %0" : : "m"(word));
}

constexpr unsigned short x87PrecisionMask = 0x300; // precision control bits
constexpr unsigned short x87Extended = 0x300;      // 64-bit mantissa

inline void useExtendedPrecision() {
    setX87ControlWord(static_cast<unsigned short>(x87ControlWord() | x87Extended));
}

// The full precision for as long as it lives, and the thread's own again afterwards: for a band
// run on a thread that is not one of the workers, such as a window's.
class ExtendedPrecisionHere {
public:
    ExtendedPrecisionHere() : saved(x87ControlWord()) { useExtendedPrecision(); }
    ~ExtendedPrecisionHere() { setX87ControlWord(saved); }
    ExtendedPrecisionHere(const ExtendedPrecisionHere&) = delete;
    ExtendedPrecisionHere& operator=(const ExtendedPrecisionHere&) = delete;

private:
    unsigned short saved;
};
