/*
 * Presents an in-memory table to a Qt view, reading each cell from the table on demand instead of
 * copying it. The table reports changes through the observer calls dataChanged() and
 * currentChanged(): the first rebuilds the column map and the row count inside a model reset, the
 * second passes the cursor on as a zero-based row. Two column numberings are in use: the grid
 * index counts hidden columns too, the model column counts the visible ones whose field exists.
 * The table must outlive the model, which unregisters from it on destruction.
 */
#include "ledger/widgets/LedgerTableModel.h"

#include "data/widgets/WorkstationCapture.h"

#include <QGuiApplication>

namespace kestros {
namespace {

Qt::Alignment qtAlignment(Alignment a) {
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

LedgerTableModel::LedgerTableModel(MemTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), formatter_(kestros::workstationFormat()),
      palette_(QGuiApplication::palette()) {
    rebuild();
    table_.addObserver(this);
}

LedgerTableModel::~LedgerTableModel() { table_.removeObserver(this); }

// Recomputes what the model caches about the table: the columns, the shown ones, the place of
// VALOR and the row count. Once a view is attached it must run between beginResetModel() and
// endResetModel(), as relayout() does, because the shape of the model may change.
void LedgerTableModel::rebuild() {
    // Until setColumns() is called, the columns are derived from the table's fields and follow
    // them on each rebuild.
    if (defaultColumns_) {
        std::vector<LedgerColumn> all;
        for (std::size_t i = 0; i < table_.fieldCount(); ++i) {
            const Field& f = table_.field(i);
            LedgerColumn c;
            c.fieldName = f.fieldName();
            // Keep what the grid already gave the columns of the same fields;
            // whether they show is the field's business.
            for (const LedgerColumn& old : columns_)
                if (old.fieldName == c.fieldName)
                    c = old;
            c.visible = f.visible();
            all.push_back(std::move(c));
        }
        columns_ = std::move(all);
    }
    shown_.clear();
    // Maps model columns to grid columns and fields. With three grid columns and the middle one
    // hidden, shown_ holds grid indexes 0 and 2, so model column 1 is grid column 2. A column
    // whose field is missing stays in columns_ and can show again once the field exists.
    for (std::size_t g = 0; g < columns_.size(); ++g) {
        if (!columns_[g].visible)
            continue;
        if (const Field* f = table_.findField(columns_[g].fieldName))
            shown_.push_back(Shown{g, f->index()});
    }
    const Field* valor = table_.findField("VALOR");
    valorField_ = valor ? std::optional<std::size_t>(valor->index()) : std::nullopt;
    // The count is kept until the next reset, so the view sees a steady number of rows even if the
    // table changes in between.
    rows_ = table_.isActive() ? static_cast<int>(table_.recordCount()) : 0;
}

void LedgerTableModel::relayout() {
    beginResetModel();
    rebuild();
    endResetModel();
}

void LedgerTableModel::setColumns(std::vector<LedgerColumn> columns) {
    columns_ = std::move(columns);
    // From here on the given list decides which columns there are and which show, no longer the
    // table's fields.
    defaultColumns_ = false;
    relayout();
}

void LedgerTableModel::setColumnVisible(std::size_t gridIndex, bool visible) {
    if (gridIndex >= columns_.size() || columns_[gridIndex].visible == visible)
        return;
    columns_[gridIndex].visible = visible;
    // With derived columns the rebuild reads visibility from the field, so the change must be
    // stored there or relayout() would undo it.
    if (defaultColumns_)
        if (Field* f = table_.findField(columns_[gridIndex].fieldName))
            f->setVisible(visible);
    relayout();
}

// Stores the width without a reset or a signal: it comes from a header that already shows it, and
// a reset during a drag would disturb the view.
void LedgerTableModel::rememberWidth(std::size_t gridIndex, int width) {
    if (gridIndex < columns_.size())
        columns_[gridIndex].width = width;
}

void LedgerTableModel::setTitleStyle(QColor background, QColor foreground, bool bold) {
    titleBackground_ = background;
    titleForeground_ = foreground;
    titleBold_ = bold;
    // With no columns shown the last section would be -1, so no signal is sent.
    if (!shown_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(shown_.size()) - 1);
}

QString LedgerTableModel::columnTitle(std::size_t gridIndex) const {
    if (gridIndex >= columns_.size())
        return {};
    return QString::fromStdString(kestros::columnTitle(columns_[gridIndex], table_));
}

std::optional<std::size_t> LedgerTableModel::gridIndexOf(int modelColumn) const {
    if (modelColumn < 0 || static_cast<std::size_t>(modelColumn) >= shown_.size())
        return std::nullopt;
    return shown_[static_cast<std::size_t>(modelColumn)].gridIndex;
}

// The reverse of gridIndexOf(): a linear search that gives -1 for a column that is hidden, has no
// field or does not exist.
int LedgerTableModel::modelColumnOf(std::size_t gridIndex) const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].gridIndex == gridIndex)
            return static_cast<int>(i);
    return -1;
}

const Field* LedgerTableModel::fieldAt(int modelColumn) const {
    if (modelColumn < 0 || static_cast<std::size_t>(modelColumn) >= shown_.size())
        return nullptr;
    const std::size_t f = shown_[static_cast<std::size_t>(modelColumn)].fieldIndex;
    // The field index dates from the last rebuild, so it is checked against the fields the table
    // has now.
    return f < table_.fieldCount() ? &table_.field(f) : nullptr;
}

void LedgerTableModel::setLocale(const QLocale& locale) { setWorkstationFormat(kestros::workstationFormat(locale)); }

void LedgerTableModel::setWorkstationFormat(WorkstationFormat format) {
    formatter_ = CellFormatter(std::move(format));
    // The signal needs its class name, because this class's own dataChanged(), the observer call,
    // hides it. An empty model is skipped, as it has no corner cells to name.
    if (rows_ > 0 && !shown_.empty())
        emit QAbstractItemModel::dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(shown_.size()) - 1),
                                             {Qt::DisplayRole});
}

void LedgerTableModel::setPalette(const QPalette& palette) {
    palette_ = palette;
    // Only the row backgrounds are taken from the palette, so only that role is announced.
    if (rows_ > 0 && !shown_.empty())
        emit QAbstractItemModel::dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(shown_.size()) - 1),
                                             {Qt::BackgroundRole});
}

void LedgerTableModel::setTitleFont(const QFont& font) {
    titleFont_ = font;
    if (!shown_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(shown_.size()) - 1);
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int LedgerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

bool LedgerTableModel::rowReadable(int row) const {
    // The table may have changed under disabled controls since the last reset.
    return row >= 0 && row < rows_ && table_.isActive() && static_cast<std::size_t>(row) < table_.recordCount();
}

// The colour depends on the row's VALOR whichever column is painted. NULL reads as 0, and both 0
// and negative amounts take the debit colour; without a VALOR field the view uses its own text
// colour.
QVariant LedgerTableModel::rowForeground(std::size_t position) const {
    if (!valorField_ || *valorField_ >= table_.fieldCount())
        return {};
    const double v = CellColumn(table_, table_.field(*valorField_)).numberOrZero(position);
    return QBrush(v > 0.0 ? creditColour() : debitColour());
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    // Checked for every role before the table is touched, since a view may still ask for a row
    // that has gone.
    if (!index.isValid() || index.column() >= static_cast<int>(shown_.size()) || !rowReadable(index.row()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const Field* f = fieldAt(index.column());
        if (!f)
            return {};
        return formatter_.text(CellColumn(table_, *f), static_cast<std::size_t>(index.row()));
    }
    case Qt::TextAlignmentRole: {
        const LedgerColumn& c = columns_[shown_[static_cast<std::size_t>(index.column())].gridIndex];
        return QVariant::fromValue(qtAlignment(columnAlignment(c, table_)));
    }
    case Qt::BackgroundRole:
        // Record numbers count from 1: odd rows take the window colour.
        return QBrush(palette_.color(index.row() % 2 == 0 ? QPalette::Base : QPalette::Button));
    case Qt::ForegroundRole:
        return rowForeground(static_cast<std::size_t>(index.row()));
    default:
        return {};
    }
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Row titles are the record numbers, counted from 1.
        if (role == Qt::DisplayRole && section >= 0 && section < rows_)
            return section + 1;
        return {};
    }
    const auto g = gridIndexOf(section);
    if (!g)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return columnTitle(*g);
    case Qt::BackgroundRole:
        // An unset colour gives an empty QVariant, which leaves the choice to the header.
        return titleBackground_.isValid() ? QVariant(QBrush(titleBackground_)) : QVariant();
    case Qt::ForegroundRole:
        return titleForeground_.isValid() ? QVariant(QBrush(titleForeground_)) : QVariant();
    case Qt::FontRole: {
        QFont f = titleFont_;
        f.setBold(titleBold_);
        return f;
    }
    case Qt::TextAlignmentRole:
        // Titles are aligned left even over columns whose cells are aligned right.
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags LedgerTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the editable flag, no edit trigger can open an editor on a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The table's notice does not say what changed, so the columns and the row count are both worked
// out again.
void LedgerTableModel::dataChanged() { relayout(); }

void LedgerTableModel::currentChanged() {
    // A closed or empty table has no current record and is reported as -1; otherwise record 1
    // becomes row 0.
    const bool any = table_.isActive() && table_.recordCount() > 0;
    emit tableCurrentChanged(any ? table_.recNo() - 1 : -1);
}

} // namespace kestros
