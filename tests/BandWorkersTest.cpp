#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/threads/BandWorkers.h"

TEST(BandWorkers,
     EveryBandOnceAPassOnItsOwnThreadTheLastOnTheCallersAndAFailingBandEndsOnlyItself) {
    BandWorkers workers(3);
    ASSERT_EQ(workers.count(), 3);
    std::thread::id threadOf[3];
    for (int pass = 0; pass < 200; ++pass) {
        std::atomic<int> runs[3] = {};
        workers.run(0, 10, [&](const BandWorkers::Band& b) {
            const int band = b.index;
            const int rows[3][2] = {{0, 3}, {3, 6}, {6, 10}};
            if (b.from != rows[band][0] || b.to != rows[band][1])
                runs[band] += 1000; // the rows split otherwise than in order, without gaps
            ++runs[band];
            if (pass == 0)
                threadOf[band] = std::this_thread::get_id();
            else if (threadOf[band] != std::this_thread::get_id())
                runs[band] += 100; // a band moved to another worker
            if ((pass % 3 == 1 && band == 1) || (pass % 5 == 2 && band == 2))
                throw std::runtime_error("a failing band"); // a worker's, or the caller's
        });
        for (int band = 0; band < 3; ++band) {
            ASSERT_EQ(runs[band], 1) << "pass " << pass << ", band " << band;
        }
    }
    EXPECT_NE(threadOf[0], threadOf[1]);
    EXPECT_NE(threadOf[0], std::this_thread::get_id());
    EXPECT_NE(threadOf[1], std::this_thread::get_id());
    EXPECT_EQ(threadOf[2], std::this_thread::get_id()) << "the caller runs the last band";
}

// Scenes drawn from threads of their own share one team: their passes take turns, each whole,
// and each caller runs the last band of its own passes.
TEST(BandWorkers, PassesFromSeveralThreadsRunOneAfterAnotherEachWithItsCallersBand) {
    BandWorkers workers(3);
    std::atomic<int> bandsRunning[2] = {}; // of each caller's passes
    const auto callPasses = [&](int me, int* failures) {
        const auto caller = std::this_thread::get_id();
        for (int pass = 0; pass < 300; ++pass) {
            std::atomic<int> runs[3] = {};
            workers.run(0, 3, [&](const BandWorkers::Band& b) {
                ++bandsRunning[me];
                for (int i = 0; i < 200; ++i) // long enough for another pass to overlap it
                    if (bandsRunning[1 - me] != 0)
                        ++*failures;
                if ((std::this_thread::get_id() == caller) != (b.index == 2))
                    ++*failures;
                ++runs[b.index];
                --bandsRunning[me];
            });
            for (auto& run : runs)
                if (run != 1)
                    ++*failures;
        }
    };
    int failures[2] = {};
    std::thread other(callPasses, 1, &failures[1]);
    callPasses(0, &failures[0]);
    other.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
}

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
        BandWorkers workers(1 + k % 4);
        if (k % 2)
            workers.run(0, 5, [](const BandWorkers::Band&) {});
    }
    EXPECT_EQ(BandWorkers(0).count(), 1) << "at least one worker";
}

// Many short passes back to back, as a saver's frames are: each start and each finish must wake
// whoever sleeps for it. A wake-up lost between a worker's test and its sleep (mingw-w64's
// atomic wait could lose one) leaves the team asleep for good, and this test hangs.
TEST(BandWorkers, ManyShortPassesInARowAllFinish) {
    BandWorkers team(3);
    std::vector<int> runs(3, 0);
    constexpr int passes = 5000;
    for (int pass = 0; pass < passes; ++pass)
        team.run(0, 3, [&](const BandWorkers::Band& band) { ++runs[band.index]; });
    EXPECT_EQ(runs, std::vector<int>(3, passes));
}
