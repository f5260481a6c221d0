/*
 * Lets a preparation's worker thread announce pages without touching the widgets. The nested sink
 * passes each call to the observer directly, on the calling thread, then queues deliver() to the
 * thread the feed lives in.
 */
#include "reports/widgets/PreparationFeed.h"

#include "reports/engine/ReportPreparation.h"

#include <QMetaObject>

namespace kestros::reports {

class PreparationFeed::Sink final : public PageSink {
public:
    explicit Sink(PreparationFeed& feed) : feed_(feed) {}
    void pageAdded(const PreparedReport& report, std::size_t page) override {
        if (feed_.observer_)
            feed_.observer_->pageAdded(report, page);
        feed_.post();
    }
    void finished(const PreparedReport& report) override {
        if (feed_.observer_)
            feed_.observer_->finished(report);
        feed_.postEnd();
    }

private:
    PreparationFeed& feed_;
};

PreparationFeed::PreparationFeed(QObject* parent) : QObject(parent), sink_(std::make_unique<Sink>(*this)) {}

PreparationFeed::~PreparationFeed() = default;

PageSink* PreparationFeed::sink() const { return sink_.get(); }

void PreparationFeed::post() {
    // exchange() returns the old value, so ten pages added before the next delivery queue one
    // call, not ten.
    if (!pending_.exchange(true))
        QMetaObject::invokeMethod(this, &PreparationFeed::deliver, Qt::QueuedConnection);
}

// The end is never merged into news already on its way: that may be read
// before the state changes.
void PreparationFeed::postEnd() { QMetaObject::invokeMethod(this, &PreparationFeed::deliver, Qt::QueuedConnection); }

void PreparationFeed::deliver() {
    // Cleared before the signal: a page added while the slots run then queues a delivery of its
    // own.
    pending_ = false;
    emit pagesChanged();
}

} // namespace kestros::reports
