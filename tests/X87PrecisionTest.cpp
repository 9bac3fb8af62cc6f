// Where the exact shading runs on the x87 unit, every thread that shades must carry the full
// 64-bit mantissa, whatever precision the system started it with.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/threads/BandWorkers.h"
#include "platform/arithmetic/ExtendedPrecision.h"
#include "platform/threads/TThread.h"

namespace {
class PrecisionProbe : public TThread {
public:
    unsigned short seen = 0;

protected:
    void Execute() override { seen = x87ControlWord(); }
};
} // namespace

TEST(X87Precision, EveryTThreadComputesWithTheFullMantissa) {
    const unsigned short original = x87ControlWord();
    setX87ControlWord(
        static_cast<unsigned short>((original & ~x87PrecisionMask) | 0x200)); // 53 bits
    auto probe = TThread::Create<PrecisionProbe>();
    probe->WaitFor();
    setX87ControlWord(original);
    EXPECT_EQ(probe->seen & x87PrecisionMask, x87Extended);
}

// The caller runs a band too: with the full mantissa, and its own precision again afterwards.
TEST(X87Precision, EveryBandComputesWithTheFullMantissa) {
    BandWorkers workers(3);
    const unsigned short original = x87ControlWord();
    const auto callersOwn =
        static_cast<unsigned short>((original & ~x87PrecisionMask) | 0x200); // 53 bits
    setX87ControlWord(callersOwn);
    for (int pass = 0; pass < 20; ++pass) {
        unsigned short precision[3] = {};
        workers.run(0, 3, [&](const BandWorkers::Band& b) {
            const int band = b.index;
            precision[band] = x87ControlWord();
            if (pass % 3 == 1 && band == pass % 2 + 1)
                throw std::runtime_error("a failing band"); // the next pass must not lose it
        });
        const unsigned short after = x87ControlWord();
        setX87ControlWord(original);
        for (int band = 0; band < 3; ++band)
            ASSERT_EQ(precision[band] & x87PrecisionMask, x87Extended)
                << "pass " << pass << ", band " << band;
        ASSERT_EQ(after, callersOwn) << "pass " << pass;
        setX87ControlWord(callersOwn);
    }
    setX87ControlWord(original);
}
