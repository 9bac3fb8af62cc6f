/*
 * Checks the timing, threading, random numbers and file queries that the scene builds on. The
 * schedule is given made-up times, so its test never sleeps. The thread tests report through
 * atomics that the test reads once the work has been waited for. The random stream is shared by
 * all callers, so each test that draws from it seeds it first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SceneFixture.h"
#include "platform/BandWorkers.h"
#include "platform/StandardFiles.h"
#include "platform/TickSchedule.h"

using namespace std::chrono_literals;

// A tick is due one interval after the start and then one interval after the last tick taken,
// whatever the number of intervals missed in between.
TEST(TickSchedule, SlowTicksDoNotQueueUp) {
    TickSchedule schedule(40ms);
    const TickSchedule::Clock::time_point t0{};
    schedule.start(t0);
    EXPECT_FALSE(schedule.takeTick(t0 + 39ms));
    EXPECT_TRUE(schedule.takeTick(t0 + 40ms));
    // The handler took 300 ms: seven ticks were missed, but only one is pending.
    EXPECT_TRUE(schedule.takeTick(t0 + 340ms));
    EXPECT_FALSE(schedule.takeTick(t0 + 340ms));
    EXPECT_FALSE(schedule.takeTick(t0 + 379ms));
    // The next tick counts from the late one at 340 ms, so it comes at 380 and not at 360, where
    // the original rhythm would have put it.
    EXPECT_TRUE(schedule.takeTick(t0 + 380ms));
    schedule.stop();
    // Once stopped, the schedule gives no tick however much time has passed.
    EXPECT_FALSE(schedule.takeTick(t0 + 1000ms));
}

namespace {
class Worker : public TThread {
public:
    // The value is set only after the base class has been constructed. A thread started from the
    // base constructor could run Execute before the 42 is there. The atomic is held by reference
    // and must outlive the worker.
    explicit Worker(std::atomic<int>& seen, bool fail) : seen(seen), fail(fail), value(42) {}

protected:
    void Execute() override {
        seen = value; // set by the derived constructor: the thread must not start before it
        // Thrown only after the value is stored, so the test can tell that the thread ran even
        // when it fails. An exception that left a thread uncaught would end the whole program.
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
        // Declared before the worker so that it is destroyed after it.
        std::atomic<int> seen{0};
        auto worker = TThread::Create<Worker>(seen, fail);
        worker->WaitFor();
        EXPECT_EQ(seen, 42);
        worker->WaitFor(); // a second wait returns at once
    }
    EXPECT_GE(TThread::processorCount(), 1);
}

// Each run counter packs several checks into one number: 1 is a clean single run, 1001 means wrong
// rows, 101 a changed thread, 2 a second run. The assertion after the pass compares only with 1.
TEST(BandWorkers, EveryBandOnceAPassOnItsOwnThreadAndAFailingBandEndsOnlyItself) {
    BandWorkers workers(3);
    ASSERT_EQ(workers.count(), 3);
    std::thread::id threadOf[3];
    for (int pass = 0; pass < 200; ++pass) {
        // The counters live for one pass and the bands write to them by reference, so run must not
        // return before every band has ended.
        std::atomic<int> runs[3] = {};
        workers.run(0, 10, [&](const BandWorkers::Band& b) {
            const int band = b.index;
            const int rows[3][2] = {{0, 3}, {3, 6}, {6, 10}};
            if (b.from != rows[band][0] || b.to != rows[band][1])
                runs[band] += 1000; // the rows split otherwise than in order, without gaps
            ++runs[band];
            // The first pass records the thread of each band and later passes compare with it.
            // Each band touches only its own slot, so the plain array needs no lock.
            if (pass == 0)
                threadOf[band] = std::this_thread::get_id();
            else if (threadOf[band] != std::this_thread::get_id())
                runs[band] += 100; // a band moved to another worker
            // Band 1 fails in passes 1, 4, 7 and so on, after it has been counted. The passes that
            // follow prove that its thread survived and still serves the same band.
            if (pass % 3 == 1 && band == 1)
                throw std::runtime_error("a failing band");
        });
        for (int band = 0; band < 3; ++band) {
            ASSERT_EQ(runs[band], 1) << "pass " << pass << ", band " << band;
        }
    }
    EXPECT_NE(threadOf[0], threadOf[1]);
    EXPECT_NE(threadOf[1], threadOf[2]);
    EXPECT_NE(threadOf[0], std::this_thread::get_id());
}

// Band i starts at first + i * (end - first) / workers, rounded down. From 1 to 599 with 4 workers
// the steps 149.5, 299 and 448.5 give 150, 300 and 449. With 2 rows for 4 workers two bands are
// empty. The smoothing bands in the oracle use the same split, and the two must stay alike for
// frames to match.
TEST(BandWorkers, BandsCoverEveryRowOnceInOrder) {
    struct Case {
        int first, end, workers;
        std::vector<std::pair<int, int>> bands;
    };
    const Case cases[] = {
        {0, 10, 4, {{0, 2}, {2, 5}, {5, 7}, {7, 10}}},
        {0, 2, 4, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {1, 599, 4, {{1, 150}, {150, 300}, {300, 449}, {449, 599}}}, // a 600-row interior
    };
    for (const auto& c : cases) {
        BandWorkers workers(c.workers);
        for (int i = 0; i < c.workers; ++i) {
            const auto band = workers.band(i, c.first, c.end);
            EXPECT_EQ(std::make_pair(band.from, band.to), c.bands[i])
                << c.first << " to " << c.end << ", band " << i;
        }
    }
}

TEST(BandWorkers, MadeAndDroppedAtOnceOrAfterAPass) {
    // Workers that have not yet begun when their team ends must end cleanly all the same.
    for (int k = 0; k < 200; ++k) {
        // Even rounds drop teams of 1 or 3 workers at once; odd rounds give teams of 2 or 4 one
        // pass first.
        BandWorkers workers(1 + k % 4);
        if (k % 2)
            workers.run(0, 5, [](const BandWorkers::Band&) {});
    }
    EXPECT_EQ(BandWorkers(0).count(), 1) << "at least one worker";
}

TEST(Random, StaysInRangeAndEveryCallAdvances) {
    RandSeed(5);
    const auto first = Random(1000);
    RandSeed(5);
    // A limit of 0 returns 0 but still uses up a draw. After the same seed, the next Random(1000)
    // is therefore the second number of the stream and differs from the first.
    EXPECT_EQ(Random(0), 0);
    EXPECT_NE(Random(1000), first) << "Random(0) advanced the stream";
    int counts[7] = {};
    // 70000 draws over 7 values should give about 10000 each. Chance alone strays by roughly 93,
    // so a margin of 500 fails only on a real bias, and the fixed seed makes the outcome
    // repeatable.
    for (int i = 0; i < 70000; ++i) {
        const int value = Random(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        ++counts[value];
    }
    for (int count : counts)
        EXPECT_NEAR(count, 10000, 500);
    // Negative limits and a limit of 1 leave only 0 to return.
    EXPECT_EQ(Random(-3), 0);
    EXPECT_EQ(Random(1), 0);
}

// The wide limit of 2^30 lets even small differences between the two streams show up.
TEST(Random, SameSeedSameStream) {
    RandSeed(123456789);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(Random(1 << 30));
    RandSeed(123456789);
    for (int i = 0; i < 20; ++i)
        b.push_back(Random(1 << 30));
    EXPECT_EQ(a, b);
}

TEST(StandardFiles, FileExistsFollowsLinksAndSkipsFolders) {
    TemporaryFolder folder;
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is looked for.
    std::ofstream(folder.file("real")) << "x";
    EXPECT_TRUE(standardFiles::fileExists(folder.file("real")));
    EXPECT_FALSE(standardFiles::fileExists(folder.path.string()));
    EXPECT_FALSE(standardFiles::fileExists(""));
    EXPECT_TRUE(standardFiles::folderWritable(folder.path.string()));
    EXPECT_FALSE(standardFiles::folderWritable(folder.file("no-such-folder")));

    std::error_code noLinks; // Windows grants symbolic links to administrators only
    // The error code keeps a refused link from throwing, so the test can skip the rest after the
    // checks above have already counted.
    std::filesystem::create_symlink(folder.file("real"), folder.file("link"), noLinks);
    if (noLinks)
        GTEST_SKIP() << "no symbolic links here";
    // A link can be made to a target that does not exist; such a link must count as no file. This
    // call may throw, since links are known to work by now.
    std::filesystem::create_symlink(folder.file("gone"), folder.file("dangling"));
    EXPECT_TRUE(standardFiles::fileExists(folder.file("link")));
    EXPECT_FALSE(standardFiles::fileExists(folder.file("dangling")));
}
