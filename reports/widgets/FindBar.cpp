/*
 * Runs one text search at a time on a worker and shows its answer on the UI thread. findFirst and
 * findNext differ in the hit they pass to search(), which ends the running search, copies what the
 * worker needs and starts it; the answer comes back through found(). generation_ ties an answer to
 * its search, and the worker itself touches none of the bar's members.
 */
#include "reports/widgets/FindBar.h"

#include "reports/widgets/PageView.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <QToolBar>

namespace kestros::reports {

FindBar::FindBar(PreviewWindow& window, QToolBar& bar) : QObject(&window), window_(window) {
    auto* label = new QLabel(QStringLiteral(" Procurar: "), &bar);
    bar.addWidget(label);
    text_ = new QLineEdit(&bar);
    label->setBuddy(text_);
    text_->setObjectName(QStringLiteral("EBusca"));
    text_->setClearButtonEnabled(true);
    text_->setMaximumWidth(320);
    bar.addWidget(text_);
    QAction* first = bar.addAction(bar.style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                   QStringLiteral("Procurar"));
    first->setObjectName(QStringLiteral("BtProcurar"));
    first->setShortcut(QKeySequence::Find);
    QAction* next = bar.addAction(bar.style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Próximo"));
    next->setObjectName(QStringLiteral("BtProximoResultado"));
    next->setShortcut(QKeySequence::FindNext);
    result_ = new QLabel(&bar);
    result_->setObjectName(QStringLiteral("LBusca"));
    bar.addWidget(result_);

    connect(first, &QAction::triggered, this, &FindBar::findFirst);
    connect(next, &QAction::triggered, this, &FindBar::findNext);
    // Enter goes on to the next hit, as in every find bar.
    connect(text_, &QLineEdit::returnPressed, this, &FindBar::findNext);
    // textEdited reports only what the user types, and any edit makes the old hit and its
    // highlight stale.
    connect(text_, &QLineEdit::textEdited, this, &FindBar::forget);
    connect(&window, &PreviewWindow::reportReplaced, this, &FindBar::forget);
}

FindBar::~FindBar() { stop(); }

void FindBar::stop() {
    // Raised before the join, because the worker may already have queued its answer: an answer
    // from search 4 then meets 5 in found() and is dropped.
    ++generation_;
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    searching_ = false;
}

void FindBar::forget() {
    stop();
    current_.reset();
    result_->clear();
    window_.view().setHighlight(std::nullopt);
}

void FindBar::findFirst() {
    forget();
    search(std::nullopt);
}

void FindBar::findNext() {
    // The text can also change without an edit signal; a hit for another text is no place to go on
    // from.
    if (text_->text() != currentQuery_)
        current_.reset();
    search(current_);
}

void FindBar::search(std::optional<FindHit> after) {
    stop();
    const std::shared_ptr<PreparedReport> report = window_.report();
    const QString query = text_->text();
    if (!report || query.isEmpty())
        return;
    currentQuery_ = query;
    const PreviewSettings& settings = window_.session().previewSettings();
    const FindOptions options{settings.findCaseSensitive, settings.findWholeWords};
    searching_ = true;
    result_->setText(QStringLiteral("Procurando..."));
    // Read after stop() has raised it, or the answer would be thrown away as an old one.
    const unsigned generation = generation_;
    const bool wasNext = after.has_value();
    QPointer<FindBar> self(this);
    worker_ = std::jthread([self, report, query, options, after, wasNext, generation](std::stop_token stop) {
        const TextFinder finder(*report, query, options);
        std::optional<FindHit> hit = after ? finder.next(*after, stop) : finder.first(stop);
        // A stopped search posts nothing: a missing hit could just mean that it was cut short.
        if (stop.stop_requested())
            return;
        // Queued to the UI thread; the bar joins this thread before it goes.
        QMetaObject::invokeMethod(
            self.data(), [self, hit, wasNext, generation] {
                if (self)
                    self->found(hit, wasNext, generation);
            },
            Qt::QueuedConnection);
    });
}

void FindBar::found(std::optional<FindHit> hit, bool wasNext, unsigned generation) {
    if (generation != generation_)
        return;
    // The worker queues its answer as its last step, so this wait is short.
    if (worker_.joinable())
        worker_.join();
    searching_ = false;
    if (hit) {
        current_ = hit;
        window_.goToPage(hit->page);
        window_.view().setHighlight(hit);
        result_->setText(QStringLiteral("Página %1").arg(hit->page + 1));
    } else {
        // With no hit kept, the next findNext searches from the start, as the message says.
        current_.reset();
        window_.view().setHighlight(std::nullopt);
        result_->setText(wasNext ? QStringLiteral("Não há mais ocorrências; a próxima busca recomeça do início.")
                                 : QStringLiteral("Texto não encontrado."));
    }
    emit searchEnded(hit.has_value());
}

} // namespace kestros::reports
