#pragma once

#include "ledger/widgets/LedgerColumn.h"
#include "ledger/widgets/LedgerTableModel.h"

#include <QTableView>

#include <memory>
#include <string>
#include <vector>

namespace kestros {

class MemTable;

// The ledger window's read-only grid "Grade": a view over one
// LedgerTableModel of an in-memory table (the ledger query's). Titles act as
// buttons (a click sorts by the column's field), the current row follows the
// table's cursor and the table's cursor follows the grid, the highlighted cell
// is painted with black text, and rows keep one height so a million of them
// scroll smoothly.
//
// The table is referred to, not owned: call setTable(nullptr) before the table
// goes if the grid outlives it (a window should detach the grid in its
// destructor, since its child widgets go after its members).
class LedgerGrid : public QTableView {
    Q_OBJECT
public:
    explicit LedgerGrid(QWidget* parent = nullptr);
    ~LedgerGrid() override;

    void setTable(MemTable* table);
    MemTable* table() const { return table_; }
    LedgerTableModel* ledgerModel() const { return model_.get(); }

    // The grid's own columns, in index order, hidden ones included. Until
    // changed they are the ledger's eleven (ledgerGridColumns()). Visibility
    // and widths last as long as the grid.
    void setGridColumns(std::vector<LedgerColumn> columns);
    std::size_t gridColumnCount() const { return columns().size(); }
    const LedgerColumn& gridColumn(std::size_t index) const { return columns().at(index); }
    QString gridColumnTitle(std::size_t index) const;
    bool isGridColumnVisible(std::size_t index) const { return gridColumn(index).visible; }
    void setGridColumnVisible(std::size_t index, bool visible);
    // The width a column shows with, its own or the one its field's display width gives.
    int gridColumnWidth(std::size_t index) const;

    // The columns as the user sees them, for a list report: the visible ones
    // whose field the table has, in the grid's order, each with the title,
    // width and alignment it shows with.
    std::vector<GridColumn> shownColumns() const;

    // Every title: background RGB(86, 125, 176), white bold text.
    void applyTitleStyling();
    static QColor titleBackground() { return QColor(86, 125, 176); }

    // The subkey of this grid in the per-user column record:
    // "ShowGridColumns." + its window's name + "." + its own name. The window
    // is the nearest ancestor of a class named TForm…, else the top-level
    // widget, unless setOwnerName names it.
    std::string columnRecordSubkey() const;
    void setOwnerName(QString name) { ownerName_ = std::move(name); }

    // Sorts by the field of grid column `index`, as a title click does; a
    // failure is shown in an information box.
    void sortByGridColumn(std::size_t index);

signals:
    void titleClicked(int gridColumn);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    const std::vector<LedgerColumn>& columns() const;
    void onTitleClicked(int section);
    void onSectionResized(int section, int oldSize, int newSize);
    void onModelReset();
    void followTable(int row);
    void applyWidths();
    int defaultWidth(std::size_t index) const;

    MemTable* table_ = nullptr;
    std::unique_ptr<LedgerTableModel> model_;
    std::vector<LedgerColumn> pending_; // the columns while no table is set
    bool styledTitles_ = false;
    QString ownerName_;
    int lastColumn_ = 0;
    bool syncing_ = false;
    bool applyingWidths_ = false;
};

} // namespace kestros
