#pragma once

#include "data/table/RowProgress.h"

#include <QElapsedTimer>
#include <QLabel>

#include <cstddef>

namespace kestros {

class LedgerGrid;

// The line under the ledger grid. While a query's rows arrive it counts them
// ("Lendo lançamentos… 420.000") and lets the window paint; once they are in,
// it tells the rows chosen with Shift or Ctrl ("12 lançamentos, soma
// 1.234,50"), or, with no such choice, how many rows the grid shows.
//
// It reads the grid's table and follows the grid's selection and resets; the
// grid must outlive it (a child of the same window does). UI thread only.
class GridStatusLine : public QLabel {
    Q_OBJECT
public:
    explicit GridStatusLine(LedgerGrid& grid, QWidget* parent = nullptr);

    // What a query is told while its rows arrive: the count shown at most
    // every tenth of a second, and the window's paint events (not the user's
    // input, which waits for the end) handled meanwhile.
    RowProgress loadProgress();

    // The count or the selection's sum, from the grid as it stands.
    void refresh();

private:
    void showLoading(std::size_t rowsSoFar);

    LedgerGrid& grid_;
    QElapsedTimer sinceShown_; // invalid until the first count of a load
};

} // namespace kestros
