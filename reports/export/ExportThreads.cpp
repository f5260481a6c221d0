/*
 * Spreads an export's pages over threads while the progress is told from the calling thread only.
 * Each part counts its pages through a PageTally into a ThreadsShared, and the calling thread
 * sleeps until that count moves or the last part ends. A stop travels the other way: it sets a
 * flag that a part sees as a false answer from pageDone.
 */
#include "reports/export/ExportThreads.h"

#include "reports/output/FileOutput.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace kestros::reports {

struct ThreadsShared {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0;    // pages, under the mutex
    std::size_t running = 0; // parts, under the mutex
    std::exception_ptr error;
    std::atomic<bool> stop = false;
};

unsigned exportThreads(const ExportOptions& options) {
    if (options.threads > 0)
        return options.threads;
    // hardware_concurrency may answer 0 when it can't tell.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<Run> evenRuns(std::size_t count, std::size_t parts) {
    // No more parts than items, so a run is empty only when there are no items at all: then it is
    // the single run 0 to 0.
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    std::vector<Run> runs;
    std::size_t begin = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        // Multiplying before dividing spreads the remainder: 10 items in 3 parts end at 3, 6 and
        // 10.
        const std::size_t end = count * (p + 1) / parts;
        runs.push_back(Run{begin, end});
        begin = end;
    }
    return runs;
}

bool PageTally::pageDone() {
    // With one part nobody else touches the count, so no lock is taken.
    if (direct_) {
        if (!goOn(direct_, ++shared_.done, pages_))
            shared_.stop = true;
        return !shared_.stop;
    }
    {
        const std::lock_guard lock(shared_.mutex);
        ++shared_.done;
    }
    shared_.changed.notify_one();
    return !shared_.stop.load(std::memory_order_relaxed);
}

bool runOnThreads(std::size_t parts, std::size_t pages, ExportProgress* progress,
                  const std::function<void(std::size_t part, PageTally& tally)>& work) {
    ThreadsShared shared;
    if (parts == 1) {
        PageTally tally(shared, progress, pages);
        work(0, tally);
        return !shared.stop;
    }
    shared.running = parts;
    bool cancelled = false;
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts);
        for (std::size_t p = 0; p < parts; ++p)
            threads.emplace_back([&shared, &work, p] {
                PageTally tally(shared);
                try {
                    work(p, tally);
                } catch (...) {
                    // An exception leaving a thread would end the program; the first is kept for
                    // the caller, and later ones are dropped.
                    const std::lock_guard lock(shared.mutex);
                    if (!shared.error)
                        shared.error = std::current_exception();
                    shared.stop = true;
                }
                {
                    const std::lock_guard lock(shared.mutex);
                    --shared.running;
                }
                shared.changed.notify_one();
            });

        std::size_t told = 0;
        std::unique_lock lock(shared.mutex);
        for (;;) {
            shared.changed.wait(lock, [&] { return shared.done != told || shared.running == 0; });
            const std::size_t done = shared.done;
            const bool ended = shared.running == 0;
            lock.unlock();
            // Called with the mutex released, so that a slow progress doesn't hold up the parts.
            // Once the work is stopping it is not called again.
            if (done != told && !shared.stop && !goOn(progress, done, pages)) {
                cancelled = true;
                shared.stop = true;
            }
            told = done;
            if (ended)
                break;
            lock.lock();
        }
    } // the threads join here
    if (shared.error)
        std::rethrow_exception(shared.error);
    return !cancelled;
}

} // namespace kestros::reports
