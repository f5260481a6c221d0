#include "data/dataset/WorkOffThread.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace kestros {
namespace {

// Every piece tells its rows, then waits until the starting thread has seen
// them all between two slices: so the pieces run at once, and the caller's
// thread is free meanwhile. A piece that fails ends alone.
TEST(WorkOffThread, RunsThePiecesAtOnceWhileTheCallerWaitsAndKeepsEachFailure) {
    std::promise<void> seen;
    const std::shared_future<void> release = seen.get_future().share();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    std::vector<int> done(3, 0);
    WorkOffThread work(3, [&](std::size_t i, const RowProgress& progress) {
        if (std::this_thread::get_id() != caller)
            ++offThread;
        progress(10 * (i + 1));
        release.wait();
        if (i == 1)
            throw std::runtime_error("banco fora do ar");
        done[i] = 1;
    });
    int slices = 0;
    bool released = false;
    work.waitAll(std::chrono::milliseconds(1), [&](std::size_t rows) {
        ++slices;
        if (rows == 60 && !released) {
            released = true;
            seen.set_value();
        }
    });
    EXPECT_TRUE(released) << "the caller saw every piece's rows while they ran";
    EXPECT_GE(slices, 1);
    EXPECT_EQ(offThread.load(), 3);
    EXPECT_EQ(done, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(work.failure(0), "");
    EXPECT_EQ(work.failure(1), "banco fora do ar");
    EXPECT_EQ(work.failure(2), "");
    EXPECT_TRUE(work.waitFor(std::chrono::milliseconds(0)));
}

} // namespace
} // namespace kestros
