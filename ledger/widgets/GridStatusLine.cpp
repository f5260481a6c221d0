/*
 * Keeps one label current in two ways: a callback that takes the row count while a query loads,
 * and refresh(), which rewrites the text from the grid's table and selection. Both use the timer
 * sinceShown_: refresh() invalidates it, so the next load shows its first count at once.
 */
#include "ledger/widgets/GridStatusLine.h"

#include "ledger/SelectionSum.h"
#include "ledger/widgets/LedgerGrid.h"

#include <QCoreApplication>

#include <exception>

namespace kestros {
namespace {

constexpr qint64 kCountEveryMs = 100;

} // namespace

GridStatusLine::GridStatusLine(LedgerGrid& grid, QWidget* parent) : QLabel(parent), grid_(grid) {
    setObjectName(QStringLiteral("LStatus"));
    setTextFormat(Qt::PlainText);
    connect(&grid_, &LedgerGrid::rowSelectionChanged, this, &GridStatusLine::refresh);
    refresh();
}

RowProgress GridStatusLine::loadProgress() {
    return [this](std::size_t rowsSoFar) {
        // An invalid timer lets the first count through. After that, a call 40 ms after the last
        // shown count is dropped, and one at 100 ms is shown.
        if (sinceShown_.isValid() && sinceShown_.elapsed() < kCountEveryMs)
            return;
        sinceShown_.start();
        showLoading(rowsSoFar);
    };
}

void GridStatusLine::showLoading(std::size_t rowsSoFar) {
    const NumberSeparators sep =
        grid_.ledgerModel() ? grid_.ledgerModel()->workstationFormat().numbers : NumberSeparators{};
    setText(QString::fromStdString(loadingText(rowsSoFar, sep)));
    // Timers and queued signals run here too, inside the query's callback; only the user's input
    // is held back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void GridStatusLine::refresh() {
    sinceShown_.invalidate();
    const MemTable* table = grid_.table();
    const LedgerTableModel* model = grid_.ledgerModel();
    if (!table || !model || !table->isActive()) {
        clear();
        return;
    }
    const NumberSeparators& sep = model->workstationFormat().numbers;
    try {
        const std::vector<RowSpan> spans = grid_.selectedRowSpans();
        setText(QString::fromStdString(spans.empty() ? shownRowsText(table->recordCount(), sep)
                                                     : selectionText(sumOfRows(*table, spans), sep)));
    } catch (const std::exception&) {
        // A table without VALOR has nothing to sum: the count still helps.
        setText(QString::fromStdString(shownRowsText(table->recordCount(), sep)));
    }
}

} // namespace kestros
