// The two ways the exports spread their pages over threads: parts drawn side
// by side, and pages made on threads but used in order. What matters is
// order, the bound on what waits, and that a failure or a stop neither hangs
// nor loses the error.
#include "reports/export/ExportThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestros::test {
namespace {

using reports::inOrderOnThreads;
using reports::PageTally;
using reports::runOnThreads;

// The template passes each maker call a tools object built by the factory lambda. These tests need
// none, so the type is empty.
struct NoTools {};

TEST(InOrderOnThreads, GivesEveryItemInOrderWithFewWaitingAhead) {
    constexpr std::size_t kItems = 500;
    std::atomic<long> made{0};
    std::atomic<long> mostAhead{0};
    std::atomic<std::size_t> turn{0};
    std::vector<std::size_t> used;
    const bool finished = inOrderOnThreads<std::size_t, NoTools>(
        kItems, 6, 4, [] { return NoTools{}; },
        [&](std::size_t i, NoTools&) {
            // The turn moves on only after an item has been used, so the distance is counted from
            // the item in use: making 14 while 10 is in use gives 4, the limit.
            const long ahead = static_cast<long>(i) - static_cast<long>(turn.load());
            // Raises the maximum without a lock. A failed exchange reloads m, so the loop ends
            // once another thread has stored a value at least as large; a plain store could
            // overwrite it with a smaller one.
            for (long m = mostAhead.load(); ahead > m && !mostAhead.compare_exchange_weak(m, ahead);) {
            }
            ++made;
            return i * 3;
        },
        [&](std::size_t i, std::size_t& item) {
            EXPECT_EQ(item, i * 3);
            // A plain vector without a lock: this relies on the use callback never running twice
            // at once.
            used.push_back(i);
            turn = i + 1;
            return true;
        });
    EXPECT_TRUE(finished);
    ASSERT_EQ(used.size(), kItems);
    for (std::size_t i = 0; i < kItems; ++i)
        ASSERT_EQ(used[i], i);
    EXPECT_EQ(made.load(), static_cast<long>(kItems));
    EXPECT_LE(mostAhead.load(), 4) << "no more than `ahead` items made past the one in use";
}

TEST(InOrderOnThreads, AMakersErrorReachesTheCallerAndStopsTheRest) {
    std::vector<std::size_t> used;
    const auto run = [&] {
        inOrderOnThreads<int, NoTools>(
            1000, 4, 8, [] { return NoTools{}; },
            [](std::size_t i, NoTools&) {
                // Index 37 counts from zero, hence page 38 in the message. Later items may already
                // have been made by then, but none may be used.
                if (i == 37)
                    throw std::runtime_error("página 38");
                return static_cast<int>(i);
            },
            [&](std::size_t i, int&) {
                used.push_back(i);
                return true;
            });
    };
    EXPECT_THROW(run(), std::runtime_error);
    // Indices 0 to 36 make 37 items at most. Fewer is also right, since the error may arrive
    // before the earlier items have been used.
    EXPECT_LE(used.size(), 37u) << "nothing past the page that failed";
}

TEST(InOrderOnThreads, StopsWhenTheUserSaysSo) {
    std::atomic<std::size_t> made{0};
    const bool finished = inOrderOnThreads<int, NoTools>(
        10000, 4, 8, [] { return NoTools{}; },
        [&](std::size_t i, NoTools&) {
            ++made;
            return static_cast<int>(i);
        },
        [](std::size_t i, int&) { return i < 9; });
    EXPECT_FALSE(finished);
    // The use callback answers false at index 9. With 8 items allowed ahead, the makers should be
    // near index 17, so 100 leaves slack yet stays far below 10000.
    EXPECT_LT(made.load(), 100u) << "the makers stop soon after";
}

TEST(RunOnThreads, TellsEveryPageFromTheCallersThreadAndStopsWhenAsked) {
    struct Counting final : reports::ExportProgress {
        bool pageWritten(std::size_t done, std::size_t total) override {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(total, 400u);
            // Needs no atomic, because the reports must come on the caller's own thread, as
            // checked above.
            last = done;
            return done < stopAt;
        }
        // Set when the object is built, so it must be built on the thread that calls runOnThreads.
        std::thread::id caller = std::this_thread::get_id();
        std::size_t stopAt = 0;
        std::size_t last = 0;
    };
    // The part number indexes this list, so it must hold as many runs as the parts given to
    // runOnThreads, here 4.
    const auto parts = reports::evenRuns(400, 4);
    const auto work = [&](std::size_t part, PageTally& tally) {
        for (std::size_t p = parts[part].begin; p < parts[part].end; ++p)
            if (!tally.pageDone())
                return;
    };
    Counting all;
    // One more than the 400 pages, so even the last report answers true; 400 itself would ask for
    // a stop there.
    all.stopAt = 401;
    EXPECT_TRUE(runOnThreads(4, 400, &all, work));
    EXPECT_EQ(all.last, 400u);

    Counting stop;
    stop.stopAt = 50;
    EXPECT_FALSE(runOnThreads(4, 400, &stop, work));
    // The other parts may finish pages between the request and their next pageDone, so the exact
    // count after 50 is not fixed.
    EXPECT_LT(stop.last, 400u);
}

TEST(RunOnThreads, APartsErrorReachesTheCallerOnceAllHaveEnded) {
    std::atomic<int> ended{0};
    EXPECT_THROW(runOnThreads(3, 30, nullptr,
                              [&](std::size_t part, PageTally& tally) {
                                  for (int p = 0; p < 10; ++p) {
                                      if (part == 1 && p == 4)
                                          throw std::runtime_error("parte 2");
                                      if (!tally.pageDone())
                                          break;
                                  }
                                  // Reached after a full loop or a break, but not by the part that
                                  // throws, so two of the three parts count.
                                  ++ended;
                              }),
                 std::runtime_error);
    // The count is read right after the call, so it is 2 only if runOnThreads waits for all parts
    // before it rethrows. Returning earlier would also leave threads using locals that are gone.
    EXPECT_EQ(ended.load(), 2) << "the other parts ran to their end or stopped";
}

TEST(EvenRuns, CutsInOrderWithoutGapsOrEmptyRuns) {
    const auto runs = reports::evenRuns(10, 4);
    ASSERT_EQ(runs.size(), 4u);
    std::size_t at = 0;
    for (const auto& r : runs) {
        // Each run must start where the one before ended, which rules out gaps and overlaps. With
        // the final check on 10, the half-open runs cover every item.
        EXPECT_EQ(r.begin, at);
        EXPECT_GT(r.end, r.begin);
        at = r.end;
    }
    EXPECT_EQ(at, 10u);
    EXPECT_EQ(reports::evenRuns(3, 8).size(), 3u) << "no more runs than items";
}

} // namespace
} // namespace kestros::test
