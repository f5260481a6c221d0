/*
 * Turns an in-memory table into a Qt item model in two steps: rebuild() resolves the grid's
 * columns against the table's fields into shown_, and data() then formats single cells on request
 * through that mapping. Three kinds of index run through the code and must not be mixed: grid
 * index (into columns_), model column (into shown_) and field index (into the table). A change of
 * the rows or of which columns show goes through relayout(), which wraps rebuild() in a model
 * reset, while style, format and balance changes emit narrower signals.
 */
#include "ledger/widgets/LedgerTableModel.h"

#include "data/format/NumberFormat.h"
#include "data/widgets/WorkstationCapture.h"

#include <QGuiApplication>

namespace kestros {
namespace {

// Left leaves the switch rather than returning, so the last line also covers a value outside the
// enumerators.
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
    // No reset signals are needed, since no view can be attached during construction. Filling the
    // members before registering means that a notification finds them ready.
    rebuild();
    table_.addObserver(this);
}

// Without this the table would go on notifying a destroyed model.
LedgerTableModel::~LedgerTableModel() { table_.removeObserver(this); }

void LedgerTableModel::rebuild() {
    // Default columns are made again from the table's fields on each call, so they follow a
    // changed field list. Columns given through setColumns() are left alone.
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
    // Hidden columns are skipped, so model columns have no gaps: with grid columns 0, 1 and 2 and
    // column 1 hidden, shown_ holds grid indexes 0 and 2, and model column 1 is grid column 2.
    shown_.clear();
    for (std::size_t g = 0; g < columns_.size(); ++g) {
        if (!columns_[g].visible)
            continue;
        // A real field wins over the running balance when both have the name. A column that is
        // neither gets no model column but stays in columns_, so grid indexes do not shift.
        if (const Field* f = table_.findField(columns_[g].fieldName))
            shown_.push_back(Shown{g, f->index()});
        else if (columns_[g].fieldName == kRunningBalanceField)
            shown_.push_back(Shown{g, kRunningBalance});
    }
    // Dropped even when the row count is the same: an edited value or a new order would pass the
    // count check in runningBalance().
    balance_.reset();
    // The field's position is kept so that colouring a cell needs no search by name.
    const Field* valor = table_.findField("VALOR");
    valorField_ = valor ? std::optional<std::size_t>(valor->index()) : std::nullopt;
    rows_ = table_.isActive() ? static_cast<int>(table_.recordCount()) : 0;
}

void LedgerTableModel::relayout() {
    beginResetModel();
    rebuild();
    endResetModel();
}

void LedgerTableModel::setColumns(std::vector<LedgerColumn> columns) {
    columns_ = std::move(columns);
    // Must be cleared before relayout(), or rebuild() would replace the given columns with the
    // table's fields.
    defaultColumns_ = false;
    relayout();
}

void LedgerTableModel::setColumnVisible(std::size_t gridIndex, bool visible) {
    if (gridIndex >= columns_.size() || columns_[gridIndex].visible == visible)
        return;
    columns_[gridIndex].visible = visible;
    // With default columns rebuild() reads visibility back from the field, so the field has to
    // change too or the relayout below would undo the new value.
    if (defaultColumns_)
        if (Field* f = table_.findField(columns_[gridIndex].fieldName))
            f->setVisible(visible);
    relayout();
}

void LedgerTableModel::rememberWidth(std::size_t gridIndex, int width) {
    if (gridIndex < columns_.size())
        columns_[gridIndex].width = width;
}

void LedgerTableModel::setTitleStyle(QColor background, QColor foreground, bool bold) {
    titleBackground_ = background;
    titleForeground_ = foreground;
    titleBold_ = bold;
    // With nothing shown the last section would be -1, which is no valid range.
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

int LedgerTableModel::modelColumnOf(std::size_t gridIndex) const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].gridIndex == gridIndex)
            return static_cast<int>(i);
    return -1;
}

void LedgerTableModel::setOpeningBalance(std::optional<double> opening) {
    if (opening_ == opening)
        return;
    opening_ = opening;
    // The cached sums start from the old opening balance. They have to go before the signals
    // below, because views answer those by reading the cells again.
    balance_.reset();
    runningBalanceChanged();
    emit openingBalanceChanged();
}

void LedgerTableModel::setStatementFiltered(bool on) {
    if (statementFiltered_ == on)
        return;
    statementFiltered_ = on;
    // The flag only selects the title's tip, so balance_ is kept.
    runningBalanceChanged();
}

std::shared_ptr<const RunningBalance> LedgerTableModel::runningBalance() const {
    if (!opening_ || !table_.isActive())
        return nullptr;
    // Comparing row counts catches rows added or removed without a reset in between. A caller may
    // keep the returned pointer: a later rebuild makes a new object and leaves the old one
    // unchanged.
    if (!balance_ || balance_->dataRowCount() != table_.data().rowCount)
        balance_ = std::make_shared<const RunningBalance>(RunningBalance::of(table_, *opening_));
    return balance_;
}

int LedgerTableModel::runningBalanceColumn() const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].fieldIndex == kRunningBalance)
            return static_cast<int>(i);
    return -1;
}

void LedgerTableModel::runningBalanceChanged() {
    const int column = runningBalanceColumn();
    if (column < 0)
        return;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // The signal is qualified with its class because the observer's dataChanged(), which takes no
    // arguments, hides it in this scope.
    if (rows_ > 0)
        emit QAbstractItemModel::dataChanged(index(0, column), index(rows_ - 1, column), {Qt::DisplayRole});
}

QVariant LedgerTableModel::runningBalanceText(std::size_t position) const {
    // data() calls this while Qt is painting, and an exception must not travel through Qt's event
    // handling.
    try {
        const std::shared_ptr<const RunningBalance> balance = runningBalance();
        if (!balance)
            return {};
        // The position counts rows as shown, while the balance is looked up by data row, so the
        // table translates one into the other first.
        const auto after = balance->afterDataRow(table_.dataRowAt(position));
        if (!after)
            return {};
        return QString::fromStdString(formatBalance(*after, formatter_.format().numbers));
    } catch (const std::exception&) {
        return {}; // a ledger without VALOR has no balance to show
    }
}

QString LedgerTableModel::runningBalanceTip() const {
    if (statementFiltered_ || (table_.isActive() && table_.filtered()))
        return QStringLiteral("Filtro ligado: o saldo soma só os lançamentos mostrados, a partir do saldo anterior");
    return QStringLiteral("Saldo anterior mais os lançamentos até esta linha, em ordem de data e hora");
}

const Field* LedgerTableModel::fieldAt(int modelColumn) const {
    if (modelColumn < 0 || static_cast<std::size_t>(modelColumn) >= shown_.size())
        return nullptr;
    const std::size_t f = shown_[static_cast<std::size_t>(modelColumn)].fieldIndex;
    // kRunningBalance is the largest std::size_t, so it fails this test and yields null like an
    // index the table no longer has. Callers that need to tell the two apart look at shown_
    // themselves.
    return f < table_.fieldCount() ? &table_.field(f) : nullptr;
}

void LedgerTableModel::setLocale(const QLocale& locale) { setWorkstationFormat(kestros::workstationFormat(locale)); }

void LedgerTableModel::setWorkstationFormat(WorkstationFormat format) {
    formatter_ = CellFormatter(std::move(format));
    if (rows_ > 0 && !shown_.empty())
        emit QAbstractItemModel::dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(shown_.size()) - 1),
                                             {Qt::DisplayRole});
}

void LedgerTableModel::setPalette(const QPalette& palette) {
    palette_ = palette;
    if (rows_ > 0 && !shown_.empty())
        emit QAbstractItemModel::dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(shown_.size()) - 1),
                                             {Qt::BackgroundRole});
}

void LedgerTableModel::setTitleFont(const QFont& font) {
    titleFont_ = font;
    if (!shown_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(shown_.size()) - 1);
}

// A valid parent is a cell, and cells have no children in a flat table.
int LedgerTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int LedgerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

bool LedgerTableModel::rowReadable(int row) const {
    // The table may have changed under disabled controls since the last reset.
    return row >= 0 && row < rows_ && table_.isActive() && static_cast<std::size_t>(row) < table_.recordCount();
}

QVariant LedgerTableModel::rowForeground(std::size_t position) const {
    // An empty variant leaves the text in the view's own colour. The index is checked again
    // because the table's fields may have changed since rebuild() stored it.
    if (!valorField_ || *valorField_ >= table_.fieldCount())
        return {};
    const double v = CellColumn(table_, table_.field(*valorField_)).numberOrZero(position);
    return QBrush(v > 0.0 ? creditColour() : debitColour());
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    // The column check here is what lets the cases below index shown_ directly.
    if (!index.isValid() || index.column() >= static_cast<int>(shown_.size()) || !rowReadable(index.row()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        if (shown_[static_cast<std::size_t>(index.column())].fieldIndex == kRunningBalance)
            return runningBalanceText(static_cast<std::size_t>(index.row()));
        const Field* f = fieldAt(index.column());
        if (!f)
            return {};
        return formatter_.text(CellColumn(table_, *f), static_cast<std::size_t>(index.row()));
    }
    case Qt::TextAlignmentRole: {
        // Alignment is worked out from the grid column rather than a field, so it also serves the
        // running balance, which has no field.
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
        // Row titles count from 1: section 0 reads "1".
        if (role == Qt::DisplayRole && section >= 0 && section < rows_)
            return section + 1;
        return {};
    }
    // Also bounds section for the direct shown_ lookup in the tooltip case.
    const auto g = gridIndexOf(section);
    if (!g)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return columnTitle(*g);
    case Qt::BackgroundRole:
        // An empty variant for an unset colour is what makes TitleHeader leave the title to the
        // widget style.
        return titleBackground_.isValid() ? QVariant(QBrush(titleBackground_)) : QVariant();
    case Qt::ForegroundRole:
        return titleForeground_.isValid() ? QVariant(QBrush(titleForeground_)) : QVariant();
    case Qt::FontRole: {
        QFont f = titleFont_;
        f.setBold(titleBold_);
        return f;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (shown_[static_cast<std::size_t>(section)].fieldIndex == kRunningBalance)
            return runningBalanceTip();
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags LedgerTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The notification does not say what changed, so the whole model is reset. Attached views drop
// their selection and current index with it.
void LedgerTableModel::dataChanged() { relayout(); }

void LedgerTableModel::currentChanged() {
    const bool any = table_.isActive() && table_.recordCount() > 0;
    // Record numbers count from 1 and model rows from 0: recNo() 5 is row 4.
    emit tableCurrentChanged(any ? table_.recNo() - 1 : -1);
}

} // namespace kestros
