#pragma once

#include "reports/export/Exporter.h"

#include <cstddef>
#include <functional>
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
    explicit PageTally(ThreadsShared& shared) : shared_(shared) {}
    // Counts the page; false once the export is to stop.
    bool pageDone();

private:
    ThreadsShared& shared_;
};

// Runs work(part, tally) for every part at once, each on a thread of its own,
// and tells `progress` of the pages done (out of `pages`) from the calling
// thread only, so that a progress written for one thread stays right. Answers
// false when the progress stopped the export. A part that throws stops the
// others, and its error is thrown here once they all have ended.
bool runOnThreads(std::size_t parts, std::size_t pages, ExportProgress* progress,
                  const std::function<void(std::size_t part, PageTally& tally)>& work);

} // namespace kestros::reports
