#include "ledger/widgets/LedgerGrid.h"

#include "data/dataset/MemTable.h"
#include "ledger/GridColumnRecord.h"
#include "ledger/widgets/GridSort.h"
#include "ledger/widgets/TitleHeader.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace kestros {
namespace {

// Characters a field shows with when nobody set a width: what the platform's
// data-aware grids take as a field's display width.
int displayChars(const Field& f) {
    const DataType t = f.dataType();
    if (isTextual(t))
        return std::clamp(f.size() > 0 ? f.size() : 20, 4, 60);
    if (t == DataType::Date)
        return 10;
    if (t == DataType::Time)
        return 8;
    if (t == DataType::DateTime || t == DataType::TimeStamp)
        return 18;
    if (isFloating(t))
        return 14;
    if (isIntegral(t))
        return 11;
    return 10;
}

} // namespace

LedgerGrid::LedgerGrid(QWidget* parent) : QTableView(parent), pending_(ledgerGridColumns()) {
    setObjectName(QStringLiteral("Grade"));
    setHorizontalHeader(new TitleHeader(Qt::Horizontal, this));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    setFont(f);
    horizontalHeader()->setFont(f);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);

    // One fixed height for every row: the view then never measures rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(false);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    connect(titles, &QHeaderView::sectionClicked, this, &LedgerGrid::onTitleClicked);
    connect(titles, &QHeaderView::sectionResized, this, &LedgerGrid::onSectionResized);

    // The highlighted cell is written in black whatever colour its row has; a
    // light highlight keeps black text readable.
    QPalette p = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::HighlightedText, Qt::black);
        p.setColor(group, QPalette::Highlight, QColor(166, 202, 240));
    }
    setPalette(p);
}

LedgerGrid::~LedgerGrid() {
    setModel(nullptr);
    model_.reset();
}

const std::vector<LedgerColumn>& LedgerGrid::columns() const { return model_ ? model_->columns() : pending_; }

void LedgerGrid::setTable(MemTable* table) {
    if (table == table_)
        return;
    if (model_)
        pending_ = model_->columns();
    setModel(nullptr);
    model_.reset();
    table_ = table;
    if (!table_)
        return;
    model_ = std::make_unique<LedgerTableModel>(*table_);
    model_->setColumns(pending_);
    if (styledTitles_)
        model_->setTitleStyle(titleBackground(), Qt::white, true);
    model_->setTitleFont(horizontalHeader()->font());
    model_->setPalette(palette());
    setModel(model_.get());
    connect(model_.get(), &QAbstractItemModel::modelReset, this, &LedgerGrid::onModelReset);
    connect(model_.get(), &LedgerTableModel::tableCurrentChanged, this, &LedgerGrid::followTable);
    onModelReset();
}

void LedgerGrid::setGridColumns(std::vector<LedgerColumn> columns) {
    if (model_)
        model_->setColumns(std::move(columns));
    else
        pending_ = std::move(columns);
}

QString LedgerGrid::gridColumnTitle(std::size_t index) const {
    if (model_)
        return model_->columnTitle(index);
    const LedgerColumn& c = pending_.at(index);
    return QString::fromStdString(c.title ? *c.title : c.fieldName);
}

void LedgerGrid::setGridColumnVisible(std::size_t index, bool visible) {
    if (model_)
        model_->setColumnVisible(index, visible);
    else if (index < pending_.size())
        pending_[index].visible = visible;
}

int LedgerGrid::gridColumnWidth(std::size_t index) const {
    const LedgerColumn& c = gridColumn(index);
    return c.width > 0 ? c.width : defaultWidth(index);
}

void LedgerGrid::applyTitleStyling() {
    styledTitles_ = true;
    if (model_)
        model_->setTitleStyle(titleBackground(), Qt::white, true);
}

std::vector<GridColumn> LedgerGrid::shownColumns() const {
    std::vector<GridColumn> shown;
    if (!model_ || !table_)
        return shown;
    for (int col = 0; col < model_->columnCount(); ++col) {
        const auto g = model_->gridIndexOf(col);
        if (!g)
            continue;
        GridColumn c = gridColumn(*g);
        c.title = columnTitle(c, *table_);
        c.alignment = columnAlignment(c, *table_);
        c.width = gridColumnWidth(*g);
        shown.push_back(std::move(c));
    }
    return shown;
}

std::string LedgerGrid::columnRecordSubkey() const {
    QString owner = ownerName_;
    for (const QWidget* w = parentWidget(); owner.isEmpty() && w; w = w->parentWidget()) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (cls.startsWith(QLatin1String("TForm")) || cls.contains(QLatin1String("::TForm")))
            owner = w->objectName();
    }
    if (owner.isEmpty())
        owner = window()->objectName();
    return gridColumnSubkey(owner.toStdString(), objectName().toStdString());
}

void LedgerGrid::sortByGridColumn(std::size_t index) {
    if (!table_ || index >= gridColumnCount())
        return;
    sortByFieldOrTell(*table_, gridColumn(index).fieldName);
}

void LedgerGrid::onTitleClicked(int section) {
    if (!model_)
        return;
    if (const auto g = model_->gridIndexOf(section)) {
        emit titleClicked(static_cast<int>(*g));
        sortByGridColumn(*g);
    }
}

void LedgerGrid::onSectionResized(int section, int, int newSize) {
    if (applyingWidths_ || !model_)
        return;
    if (const auto g = model_->gridIndexOf(section))
        model_->rememberWidth(*g, newSize);
}

void LedgerGrid::applyWidths() {
    if (!model_)
        return;
    applyingWidths_ = true;
    for (int col = 0; col < model_->columnCount(); ++col)
        if (const auto g = model_->gridIndexOf(col))
            horizontalHeader()->resizeSection(col, gridColumnWidth(*g));
    applyingWidths_ = false;
}

int LedgerGrid::defaultWidth(std::size_t index) const {
    const LedgerColumn& c = gridColumn(index);
    const Field* f = table_ ? table_->findField(c.fieldName) : nullptr;
    const int chars = f ? displayChars(*f) : 10;
    QFont bold = horizontalHeader()->font();
    bold.setBold(styledTitles_);
    const int title = QFontMetrics(bold).horizontalAdvance(gridColumnTitle(index));
    // Numbers, dates and times are digits, wider than a font's average letter in
    // most fonts; measuring digits keeps a full date from being cut.
    const QFontMetrics metrics(font());
    const bool digits = f && !isTextual(f->dataType());
    const int content = digits ? metrics.horizontalAdvance(QString(chars, QLatin1Char('0')))
                               : chars * metrics.averageCharWidth();
    return std::max(content, title) + 8;
}

void LedgerGrid::onModelReset() {
    applyWidths();
    const bool any = table_ && table_->isActive() && table_->recordCount() > 0;
    followTable(any ? table_->recNo() - 1 : -1);
}

void LedgerGrid::followTable(int row) {
    if (syncing_ || !model_ || !selectionModel())
        return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        const int col = std::clamp(lastColumn_, 0, model_->columnCount() - 1);
        const QModelIndex idx = model_->index(row, col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        scrollTo(idx);
    }
    syncing_ = false;
}

void LedgerGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    lastColumn_ = current.column();
    if (syncing_ || !table_ || !table_->isActive() || static_cast<std::size_t>(current.row()) >= table_->recordCount())
        return;
    syncing_ = true;
    if (table_->recNo() != current.row() + 1)
        table_->setRecNo(current.row() + 1);
    syncing_ = false;
}

void LedgerGrid::keyPressEvent(QKeyEvent* event) {
    // Nothing here is edited, so Enter has nothing to confirm; it stops at the
    // grid instead of reaching a default button of the window around it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace kestros
