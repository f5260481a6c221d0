#pragma once

#include <QObject>

#include <atomic>
#include <memory>

namespace kestros::reports {

class PageSink;

// Carries the news of a preparation from its worker thread to the UI thread:
// pagesChanged() is emitted there, at most once per turn of the event loop
// however many pages came meanwhile, and once more after the end. Hand
// sink() to the preparation; it must end (be cancelled and waited for)
// before the feed goes.
class PreparationFeed final : public QObject {
    Q_OBJECT
public:
    explicit PreparationFeed(QObject* parent = nullptr);
    ~PreparationFeed() override;

    PageSink* sink() const;
    // Told of every page first, on the preparing thread (see
    // ReportSession::setPageObserver); may be null. Set only while no
    // preparation feeds this feed: the one before has ended, the next is
    // started after.
    void setObserver(PageSink* observer) { observer_ = observer; }

signals:
    void pagesChanged();

private:
    class Sink;
    void post();
    void postEnd();
    void deliver();

    std::unique_ptr<Sink> sink_;
    PageSink* observer_ = nullptr;
    std::atomic<bool> pending_ = false;
};

} // namespace kestros::reports
