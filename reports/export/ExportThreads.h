#pragma once

#include "reports/export/Exporter.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kestros::reports {

// How many threads an export may use: what the options say, else one per core.
unsigned exportThreads(const ExportOptions& options);

// `count` items cut into `parts` runs in order, as even as they come.
struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::vector<Run> evenRuns(std::size_t count, std::size_t parts);

struct ThreadsShared;

// A part's word to the export after each page it finished. Safe from any of
// the parts' threads.
class PageTally {
public:
    // `direct`: the one part runs on the caller's thread and tells it at once.
    explicit PageTally(ThreadsShared& shared, ExportProgress* direct = nullptr, std::size_t pages = 0)
        : shared_(shared), direct_(direct), pages_(pages) {}
    // Counts the page; false once the export is to stop.
    bool pageDone();

private:
    ThreadsShared& shared_;
    ExportProgress* direct_;
    std::size_t pages_;
};

// Runs work(part, tally) for every part at once, each on a thread of its own,
// and tells `progress` of the pages done (out of `pages`) from the calling
// thread only, so that a progress written for one thread stays right; when
// several parts finish pages at once it hears the latest count. One part runs
// on the calling thread, and the progress hears of each page as it ends.
// Answers false when the progress stopped the export. A part that throws
// stops the others, and its error is thrown here once they all have ended.
bool runOnThreads(std::size_t parts, std::size_t pages, ExportProgress* progress,
                  const std::function<void(std::size_t part, PageTally& tally)>& work);

// Makes items 0 … count-1 on `threads` threads and gives each, in order, to
// `use` on the calling thread: for exports whose file is written in order
// while the work of each page (drawing it, above all) is spread. Each thread
// gets its own `Tools` (a text measurer, say) from `tools` and hands them to
// every `make` it runs. At most `ahead` items wait made before their turn,
// which bounds the memory they hold. `use` answering false stops the making
// and answers false; the first error of a maker or of `use` is thrown once
// every thread has ended.
template <typename T, typename Tools>
bool inOrderOnThreads(std::size_t count, unsigned threads, std::size_t ahead, const std::function<Tools()>& tools,
                      const std::function<T(std::size_t, Tools&)>& make,
                      const std::function<bool(std::size_t, T&)>& use) {
    ahead = std::max<std::size_t>(ahead, 1);
    std::mutex mutex;
    std::condition_variable made;  // an item is ready, or a maker failed
    std::condition_variable taken; // the writer moved on, or the work stops
    std::map<std::size_t, T> ready;
    std::size_t next = 0;  // the next item to make
    std::size_t turn = 0;  // the next item to use
    bool stop = false;
    std::exception_ptr error;
    const auto maker = [&] {
        std::optional<Tools> own;
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                taken.wait(lock, [&] { return stop || next >= count || next < turn + ahead; });
                if (stop || next >= count)
                    return;
                i = next++;
            }
            try {
                if (!own)
                    own.emplace(tools());
                T item = make(i, *own);
                const std::lock_guard lock(mutex);
                ready.emplace(i, std::move(item));
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!error)
                    error = std::current_exception();
                stop = true;
                taken.notify_all();
            }
            made.notify_one();
        }
    };
    bool finished = true;
    {
        std::vector<std::jthread> makers;
        for (unsigned t = 0; t < std::max(1u, threads); ++t)
            makers.emplace_back(maker);
        try {
            for (;;) {
                std::optional<T> item;
                std::size_t i = 0;
                {
                    std::unique_lock lock(mutex);
                    if (turn >= count)
                        break;
                    made.wait(lock, [&] { return stop || ready.count(turn) != 0; });
                    if (stop)
                        break;
                    const auto at = ready.find(turn);
                    item.emplace(std::move(at->second));
                    ready.erase(at);
                    i = turn++;
                }
                taken.notify_all();
                if (!use(i, *item)) {
                    finished = false;
                    break;
                }
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!error)
                error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        taken.notify_all();
    } // the makers join here
    if (error)
        std::rethrow_exception(error);
    return finished;
}

} // namespace kestros::reports
