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

TEST(X87Precision, EveryBandComputesWithTheFullMantissa) {
    BandWorkers workers(3);
    for (int pass = 0; pass < 20; ++pass) {
        unsigned short precision[3] = {};
        workers.run(0, 3, [&](const BandWorkers::Band& b) {
            const int band = b.index;
            precision[band] = x87ControlWord();
            if (pass % 3 == 1 && band == 1)
                throw std::runtime_error("a failing band"); // the next pass must not lose it
        });
        for (int band = 0; band < 3; ++band)
            ASSERT_EQ(precision[band] & x87PrecisionMask, x87Extended)
                << "pass " << pass << ", band " << band;
    }
}
