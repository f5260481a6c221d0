/*
 * Compiles a report, counts its pages ahead and then fills it page by page, on the calling thread
 * or on a worker. startReport compiles and counts; pageReport runs a fresh planner over the same
 * report, adds each page and tells the sink. BackgroundPreparation moves only the paging to its
 * thread.
 */
#include "reports/engine/ReportPreparation.h"

#include "reports/engine/CompiledReport.h"
#include "reports/engine/PagePlanner.h"

#include <exception>
#include <vector>

namespace kestros::reports {
namespace {

PagePlanner plannerFor(const PreparedReport& report) {
    return PagePlanner(report.bands(), report.page().printableHeight(), report.rowCount());
}

// The state is set first, so a sink that reads the report in finished() finds it already ended.
void finish(PreparedReport& report, PageSink* sink, PreparationState state, std::string failure = {}) {
    report.finish(state, std::move(failure));
    if (sink)
        sink->finished(report);
}

} // namespace

std::shared_ptr<PreparedReport> startReport(const Report& report, const DataSources& sources,
                                            const PrepareContext& context) {
    auto prepared = std::make_shared<PreparedReport>(compileReport(report, sources, context));
    prepared->setExpectedPageCount(plannerFor(*prepared).countPages());
    return prepared;
}

void pageReport(PreparedReport& report, PageSink* sink, std::stop_token stop) {
    try {
        PagePlanner planner = plannerFor(report);
        std::vector<BandInstance> page;
        while (planner.next(page)) {
            // Asked once per page, after planning: the page just planned is dropped, the pages
            // already added stay.
            if (stop.stop_requested()) {
                finish(report, sink, PreparationState::Cancelled);
                return;
            }
            report.addPage(page);
            if (sink)
                sink->pageAdded(report, report.pageCount() - 1);
        }
        finish(report, sink, PreparationState::Complete);
    } catch (const std::exception& e) {
        finish(report, sink, PreparationState::Failed, e.what());
    }
}

std::shared_ptr<PreparedReport> prepareReport(const Report& report, const DataSources& sources,
                                              const PrepareContext& context, PageSink* sink) {
    auto prepared = startReport(report, sources, context);
    pageReport(*prepared, sink, {});
    return prepared;
}

BackgroundPreparation::BackgroundPreparation(const Report& report, const DataSources& sources,
                                             const PrepareContext& context, PageSink* sink)
    : BackgroundPreparation(startReport(report, sources, context), sink) {}

BackgroundPreparation::BackgroundPreparation(std::shared_ptr<PreparedReport> started, PageSink* sink)
    : report_(std::move(started)) {
    // The worker shares ownership of the report but holds a bare pointer to the sink, which must
    // live until the worker ends.
    worker_ = std::jthread([prepared = report_, sink](std::stop_token stop) { pageReport(*prepared, sink, stop); });
}

BackgroundPreparation::~BackgroundPreparation() {
    worker_.request_stop();
    wait();
}

void BackgroundPreparation::wait() {
    // A thread can be joined only once; the test lets the destructor call wait() after a caller
    // already has.
    if (worker_.joinable())
        worker_.join();
}

} // namespace kestros::reports
