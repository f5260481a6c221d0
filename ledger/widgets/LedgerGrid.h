#pragma once

#include "ledger/SelectionSum.h"
#include "ledger/widgets/LedgerColumn.h"
#include "ledger/widgets/LedgerTableModel.h"

#include <QTableView>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros {

class MemTable;

// The ledger window's read-only grid "Grade": a view over one
// LedgerTableModel of an in-memory table (the ledger query's). Titles act as
// buttons (a click sorts by the column's field, a second click on the same
// title the other way, and the title shows which with an arrow) and can be
// dragged to another place; the current row follows the table's cursor and
// the table's cursor follows the grid; the highlighted cell is painted with
// black text; and rows keep one height so a million of them scroll smoothly.
//
// A click selects the one cell under it. Shift and Ctrl with the mouse, and
// Shift with the arrow keys, select whole rows besides, the current row still
// being the one the cursor is on.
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
    // changed they are the ledger's eleven (ledgerGridColumns()). Visibility,
    // order and widths last as long as the grid.
    void setGridColumns(std::vector<LedgerColumn> columns);
    // The columns "Restaurar padrão" brings back; the ledger's eleven until set.
    void setDefaultGridColumns(std::vector<LedgerColumn> columns) { defaults_ = std::move(columns); }
    const std::vector<LedgerColumn>& defaultGridColumns() const { return defaults_; }
    void restoreDefaultColumns() { setGridColumns(defaults_); }
    // Every column, hidden ones included, as they stand (widths the user gave included).
    std::vector<LedgerColumn> gridColumns() const { return columns(); }
    std::size_t gridColumnCount() const { return columns().size(); }
    const LedgerColumn& gridColumn(std::size_t index) const { return columns().at(index); }
    QString gridColumnTitle(std::size_t index) const;
    bool isGridColumnVisible(std::size_t index) const { return gridColumn(index).visible; }
    void setGridColumnVisible(std::size_t index, bool visible);
    // The width a column shows with, its own or the one its field's display width gives.
    int gridColumnWidth(std::size_t index) const;
    // Scrolls sideways until the column shows, when it is visible.
    void scrollToGridColumn(std::size_t index);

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
    // The same for the record of the columns' order and widths:
    // "GridColumnLayout." + window + "." + grid.
    std::string columnLayoutSubkey() const;
    void setOwnerName(QString name) { ownerName_ = std::move(name); }

    // The order a title click left, if any.
    struct Sort {
        std::string fieldName;
        bool descending = false;
        friend bool operator==(const Sort&, const Sort&) = default;
    };
    const std::optional<Sort>& sortOrder() const { return sort_; }
    // Sorts as title clicks would have left it: by the sort's field, its way;
    // nullopt for the stored order (the table's sort orders dropped). A
    // failure is shown as sortByGridColumn shows it, and leaves no sort.
    void setSortOrder(const std::optional<Sort>& sort);

    // Sorts by the field of grid column `index` as a title click does:
    // ascending, or descending when the last sort was ascending by the same
    // column. A failure is shown in an information box.
    void sortByGridColumn(std::size_t index);

    // The rows selected by Shift or Ctrl, as stretches of positions in the
    // table's order; empty when at most one row is selected (a click selects
    // a cell, not a choice of rows).
    std::vector<RowSpan> selectedRowSpans() const;

signals:
    void titleClicked(int gridColumn);
    // The rows selected changed (selectedRowSpans()).
    void rowSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    const std::vector<LedgerColumn>& columns() const;
    void onTitleClicked(int section);
    void onSectionResized(int section, int oldSize, int newSize);
    void onSectionMoved();
    void onModelReset();
    void showSortMark();
    std::string ownerName() const;
    void followTable(int row);
    void applyWidths();
    int defaultWidth(std::size_t index) const;

    MemTable* table_ = nullptr;
    std::unique_ptr<LedgerTableModel> model_;
    std::vector<LedgerColumn> pending_; // the columns while no table is set
    std::vector<LedgerColumn> defaults_;
    std::optional<Sort> sort_;
    bool styledTitles_ = false;
    QString ownerName_;
    int lastColumn_ = 0;
    bool syncing_ = false;
    bool applyingWidths_ = false;
};

} // namespace kestros
