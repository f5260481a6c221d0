#pragma once

#include "reports/data/DataSources.h"
#include "reports/engine/PrepareContext.h"
#include "reports/model/Report.h"
#include "reports/pages/PreparedReport.h"

#include <memory>
#include <stop_token>
#include <thread>

namespace kestros::reports {

// Told of each page as it is added, and of the end. Called on the preparing
// thread: a window hands the news to its own thread (a queued call) rather
// than touching widgets here.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void pageAdded(const PreparedReport& report, std::size_t pageIndex) = 0;
    virtual void finished(const PreparedReport& report) = 0;
};

// Compiles the layout on the calling thread (so a missing field is reported
// there, as ExpressionError, before anything is shown) and returns the report
// to be filled, its expected page count already known. Nothing is paged yet.
std::shared_ptr<PreparedReport> startReport(const Report& report, const DataSources& sources,
                                            const PrepareContext& context);

// Pages a report returned by startReport to its end, or until stop is
// requested (then the report ends Cancelled with the pages so far). Any error
// ends it Failed with its message; nothing is thrown.
void pageReport(PreparedReport& report, PageSink* sink, std::stop_token stop);

// Both at once, on the calling thread: for exports, tests and benchmarks.
std::shared_ptr<PreparedReport> prepareReport(const Report& report, const DataSources& sources,
                                              const PrepareContext& context, PageSink* sink = nullptr);

// A preparation on a worker thread of its own. The constructor compiles (and
// throws) on the calling thread, then pages behind it; report() is readable
// at once and fills as pages are added. Destroying it cancels and waits.
class BackgroundPreparation {
public:
    BackgroundPreparation(const Report& report, const DataSources& sources, const PrepareContext& context,
                          PageSink* sink = nullptr);
    // Pages a report that startReport returned (compiled already).
    BackgroundPreparation(std::shared_ptr<PreparedReport> started, PageSink* sink);
    ~BackgroundPreparation();
    BackgroundPreparation(const BackgroundPreparation&) = delete;
    BackgroundPreparation& operator=(const BackgroundPreparation&) = delete;

    std::shared_ptr<PreparedReport> report() const { return report_; }
    void cancel() { worker_.request_stop(); }
    // Stopped by cancel() or by the destructor; a std::stop_callback on it
    // runs on the thread that asked.
    std::stop_token stopToken() const { return worker_.get_stop_token(); }
    void wait(); // until the worker has ended, however it ended

private:
    std::shared_ptr<PreparedReport> report_;
    std::jthread worker_;
};

} // namespace kestros::reports
