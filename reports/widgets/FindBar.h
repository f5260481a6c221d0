#pragma once

#include "reports/pages/TextFinder.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <thread>

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;

namespace kestros::reports {

class PreparedReport;
class PreviewWindow;

// Finds a text in every page of the preview: the first hit is lit up and its
// page shown; "Próximo" goes on from there and, past the last hit, starts
// over. The search runs on a worker thread, so a long report never freezes
// the window; a new search stops the one before.
class FindBar final : public QObject {
    Q_OBJECT
public:
    FindBar(PreviewWindow& window, QToolBar& bar);
    ~FindBar() override;

    void findFirst();
    void findNext();
    bool searching() const { return searching_; }

signals:
    void searchEnded(bool found);

private:
    void search(std::optional<FindHit> after);
    void found(std::optional<FindHit> hit, bool wasNext, unsigned generation);
    void stop();
    void forget();

    PreviewWindow& window_;
    QLineEdit* text_ = nullptr;
    QLabel* result_ = nullptr;
    std::optional<FindHit> current_;
    QString currentQuery_;
    bool searching_ = false;
    unsigned generation_ = 0; // answers of a stopped search are ignored
    std::jthread worker_;
};

} // namespace kestros::reports
