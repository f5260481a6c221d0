#pragma once

#include "data/dataset/MemTable.h"
#include "data/dataset/TableObserver.h"
#include "ledger/widgets/CellFormatter.h"
#include "ledger/RunningBalance.h"
#include "ledger/widgets/LedgerColumn.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QLocale>
#include <QPalette>

#include <memory>
#include <optional>
#include <vector>

namespace kestros {

// The Qt face of an in-memory table, for the ledger grid: one model row per
// visible row of the table in its current order and filter, one model column
// per visible grid column whose field the table has. Cells are formatted when
// painted and nothing is done per row when the table reloads, so a million
// rows cost no more than a hundred.
//
// Rows alternate between the palette's base and button colours by record
// number; every cell's text is blue when the row's VALOR is above zero and red
// otherwise (NULL counts as zero).
//
// A grid column named kRunningBalanceField that is no field of the table shows
// the running balance (ledger/RunningBalance.h) from the opening balance the
// model is given; its cells stay empty while none is. It is computed when a
// cell of it is first painted after a change of the rows.
//
// The model observes the table: the table must outlive it (or the model must
// go first). While the table's controls are disabled the model keeps the row
// count of its last reset and shows nothing for rows that have gone.
class LedgerTableModel : public QAbstractTableModel, public TableObserver {
    Q_OBJECT
public:
    explicit LedgerTableModel(MemTable& table, QObject* parent = nullptr);
    ~LedgerTableModel() override;

    MemTable& table() const { return table_; }

    // The grid's columns, hidden ones included; by default every field of the
    // table in field order, as visible as the field.
    void setColumns(std::vector<LedgerColumn> columns);
    const std::vector<LedgerColumn>& columns() const { return columns_; }
    void setColumnVisible(std::size_t gridIndex, bool visible);
    // The column's width as last set or resized; does not reset the model.
    void rememberWidth(std::size_t gridIndex, int width);
    // Every title's colours and weight; invalid colours leave the style's own.
    void setTitleStyle(QColor background, QColor foreground, bool bold);
    // The caption a column shows (its own title, else its field's label).
    QString columnTitle(std::size_t gridIndex) const;

    // The balance the running balance starts from; nullopt while it is not
    // known (its cells are then empty).
    void setOpeningBalance(std::optional<double> opening);
    const std::optional<double>& openingBalance() const { return opening_; }
    // Whether rows are left out by the statement itself (the ledger's filter
    // button), which the table cannot know; the title of the running balance
    // then says that it sums only the rows shown, as it does for a filter of
    // the table's own.
    void setStatementFiltered(bool on);
    // The running balance of the rows as they are now; null while the opening
    // balance is not known or the table is closed.
    std::shared_ptr<const RunningBalance> runningBalance() const;

    // Model column <-> grid column and field.
    std::optional<std::size_t> gridIndexOf(int modelColumn) const;
    int modelColumnOf(std::size_t gridIndex) const; // -1 when not shown
    const Field* fieldAt(int modelColumn) const;

    // How cells write dates, times and numbers; the application's locale as
    // captured when the model was made, until set.
    void setWorkstationFormat(WorkstationFormat format);
    const WorkstationFormat& workstationFormat() const { return formatter_.format(); }
    // The same from a locale's settings.
    void setLocale(const QLocale& locale);
    void setPalette(const QPalette& palette);
    void setTitleFont(const QFont& font);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // TableObserver: the table reloaded, re-ordered or moved its cursor.
    void dataChanged() override;
    void currentChanged() override;

    // The text colours of the rows.
    static QColor creditColour() { return QColor(0, 0, 255); }
    static QColor debitColour() { return QColor(255, 0, 0); }

signals:
    // The table's current row moved to `row` (a model row; -1 when none).
    void tableCurrentChanged(int row);
    // setOpeningBalance gave another balance (or none).
    void openingBalanceChanged();

private:
    static constexpr std::size_t kRunningBalance = static_cast<std::size_t>(-1);
    struct Shown {
        std::size_t gridIndex;
        std::size_t fieldIndex; // kRunningBalance for the running balance
    };
    void rebuild(); // between begin/endResetModel
    void relayout();
    bool rowReadable(int row) const;
    QVariant rowForeground(std::size_t position) const;
    QVariant runningBalanceText(std::size_t position) const;
    QString runningBalanceTip() const;
    int runningBalanceColumn() const;
    void runningBalanceChanged();

    MemTable& table_;
    std::vector<LedgerColumn> columns_;
    bool defaultColumns_ = true;
    std::vector<Shown> shown_;
    int rows_ = 0;
    std::optional<std::size_t> valorField_;
    CellFormatter formatter_;
    QPalette palette_;
    QFont titleFont_;
    QColor titleBackground_;
    QColor titleForeground_;
    bool titleBold_ = false;
    std::optional<double> opening_;
    bool statementFiltered_ = false;
    mutable std::shared_ptr<const RunningBalance> balance_; // made on first read after a change
};

} // namespace kestros
