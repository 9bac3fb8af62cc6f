#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "platform/threads/TThread.h"

namespace {
class Worker : public TThread {
public:
    explicit Worker(std::atomic<int>& seen, bool fail) : seen(seen), fail(fail), value(42) {}

protected:
    void Execute() override {
        seen = value; // set by the derived constructor: the thread must not start before it
        if (fail)
            throw std::runtime_error("a failing band");
    }

private:
    std::atomic<int>& seen;
    bool fail;
    int value;
};
} // namespace

TEST(TThread, StartsAfterConstructionAndSwallowsErrors) {
    for (bool fail : {false, true}) {
        std::atomic<int> seen{0};
        auto worker = TThread::Create<Worker>(seen, fail);
        worker->WaitFor();
        EXPECT_EQ(seen, 42);
        worker->WaitFor(); // a second wait returns at once
    }
    EXPECT_GE(TThread::processorCount(), 1);
}
