/*
 * Shows an in-memory table through a LedgerTableModel and keeps columns, sort mark, selection and
 * current row in step with it. Column settings live in the model while a table is set and in
 * pending_ otherwise, which carries them from one table to the next. After a model reset,
 * onModelReset() puts back the widths, the sort arrow and the current row. The flags syncing_ and
 * applyingWidths_ keep changes the grid makes itself from being handled as the user's.
 */
#include "ledger/widgets/LedgerGrid.h"

#include "data/dataset/MemTable.h"
#include "ledger/ColumnSort.h"
#include "ledger/GridColumnRecord.h"
#include "ledger/RunningBalance.h"
#include "ledger/widgets/GridSort.h"
#include "ledger/widgets/TitleHeader.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace kestros {
namespace {

// Characters a field shows with when nobody set a width: what the platform's
// data-aware grids take as a field's display width.
int displayChars(const Field& f) {
    const DataType t = f.dataType();
    // A text field of size 2 counts as 4 characters, one of size 100 as 60, and one without a size
    // as 20.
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

LedgerGrid::LedgerGrid(QWidget* parent)
    : QTableView(parent), pending_(ledgerGridColumns()), defaults_(ledgerGridColumns()) {
    setObjectName(QStringLiteral("Grade"));
    // Replaced before anything else touches the header: the font, settings and connections below
    // belong to the header object installed at that moment.
    setHorizontalHeader(new TitleHeader(Qt::Horizontal, this));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    setFont(f);
    horizontalHeader()->setFont(f);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    // Qt's own sorting would call the model's sort(). Here a title click goes through
    // onTitleClicked(), which sorts the table itself.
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
    titles->setSectionsMovable(true);
    connect(titles, &QHeaderView::sectionClicked, this, &LedgerGrid::onTitleClicked);
    connect(titles, &QHeaderView::sectionResized, this, &LedgerGrid::onSectionResized);
    // The new order becomes the columns' own once the drag is over: the
    // model's reset then puts the header back in its plain order.
    connect(titles, &QHeaderView::sectionMoved, this, &LedgerGrid::onSectionMoved, Qt::QueuedConnection);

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
    // model_ is a member and is destroyed before the QTableView base, so the view lets go of it
    // first.
    setModel(nullptr);
    model_.reset();
}

const std::vector<LedgerColumn>& LedgerGrid::columns() const { return model_ ? model_->columns() : pending_; }

void LedgerGrid::setTable(MemTable* table) {
    if (table == table_)
        return;
    // The order, visibility and widths the user gave are held by the model about to go; saved
    // here, they pass to the next one.
    if (model_)
        pending_ = model_->columns();
    setModel(nullptr);
    model_.reset();
    table_ = table;
    if (!table_)
        return;
    model_ = std::make_unique<LedgerTableModel>(*table_);
    // The model is fully set up before the view sees it and before modelReset is connected, so the
    // widths, sort mark and current row are worked out once, by the onModelReset() call at the
    // end.
    model_->setColumns(pending_);
    if (styledTitles_)
        model_->setTitleStyle(titleBackground(), Qt::white, true);
    model_->setTitleFont(horizontalHeader()->font());
    model_->setPalette(palette());
    setModel(model_.get());
    connect(model_.get(), &QAbstractItemModel::modelReset, this, &LedgerGrid::onModelReset);
    // setModel() gives the view a new selection model, so this connection has to be made again for
    // each table.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &LedgerGrid::rowSelectionChanged);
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
    // Without a table there is no field to ask, so an untitled column goes by its field name. at()
    // throws for an index past the end.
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
    // A width of 0 or less means the column has none of its own: 120 is used as it is, while 0
    // asks defaultWidth().
    return c.width > 0 ? c.width : defaultWidth(index);
}

void LedgerGrid::scrollToGridColumn(std::size_t index) {
    if (!model_)
        return;
    const int column = model_->modelColumnOf(index);
    if (column < 0)
        return;
    // scrollTo() needs a cell, not just a column. Taking the current row keeps the view near where
    // the user is; row 0 serves when there is no current cell.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (model_->rowCount() > 0)
        scrollTo(model_->index(row, column));
    else
        horizontalScrollBar()->setValue(columnViewportPosition(column) + horizontalScrollBar()->value());
}

void LedgerGrid::applyTitleStyling() {
    // Remembered as well as applied: setTable() gives the style to each later model, and
    // defaultWidth() measures the titles in bold because of it.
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
        // A copy: the title, alignment and width worked out below go to the report only, so a
        // column with no width of its own still has none in the grid.
        GridColumn c = gridColumn(*g);
        c.title = columnTitle(c, *table_);
        c.alignment = columnAlignment(c, *table_);
        c.width = gridColumnWidth(*g);
        shown.push_back(std::move(c));
    }
    return shown;
}

std::string LedgerGrid::ownerName() const {
    QString owner = ownerName_;
    // A name given by setOwnerName() skips the search. Otherwise it climbs from the parent, and a
    // matching ancestor with an empty object name does not end it, because owner is then still
    // empty.
    for (const QWidget* w = parentWidget(); owner.isEmpty() && w; w = w->parentWidget()) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        // className() includes the namespace, so the first test matches a global TFormX and the
        // second one a kestros::TFormX.
        if (cls.startsWith(QLatin1String("TForm")) || cls.contains(QLatin1String("::TForm")))
            owner = w->objectName();
    }
    if (owner.isEmpty())
        owner = window()->objectName();
    return owner.toStdString();
}

std::string LedgerGrid::columnRecordSubkey() const {
    return gridColumnSubkey(ownerName(), objectName().toStdString());
}

std::string LedgerGrid::columnLayoutSubkey() const {
    return gridLayoutSubkey(ownerName(), objectName().toStdString());
}

void LedgerGrid::sortByGridColumn(std::size_t index) {
    if (!table_ || index >= gridColumnCount())
        return;
    const std::string field = gridColumn(index).fieldName;
    // sort_ holds the last sort that succeeded. The first click on VALOR sorts ascending, the
    // second descending and the third ascending again; a click on another field, or one after a
    // failure, starts with ascending.
    const bool descending = sort_ && sort_->fieldName == field && !sort_->descending;
    if (sortByFieldOrTell(*table_, field, descending))
        sort_ = Sort{field, descending};
    else
        sort_.reset();
    showSortMark();
}

void LedgerGrid::setSortOrder(const std::optional<Sort>& sort) {
    if (!table_)
        return;
    // Cleared before the attempt, so a sort that fails leaves none remembered and showSortMark()
    // takes the arrow away.
    sort_.reset();
    if (!sort) {
        table_->setIndexName("");
        table_->clearIndexDefs();
    } else if (sortByFieldOrTell(*table_, sort->fieldName, sort->descending)) {
        sort_ = sort;
    }
    showSortMark();
}

void LedgerGrid::showSortMark() {
    QHeaderView* titles = horizontalHeader();
    int section = -1;
    // The arrow appears only while the table's index is still the one this sort made; another
    // index set elsewhere hides it, though sort_ is kept. A hidden column gives a negative
    // section, so the search goes on to a later column of the same field.
    if (sort_ && model_ && table_ && table_->indexName() == sortIndexName(sort_->fieldName))
        for (std::size_t g = 0; g < gridColumnCount() && section < 0; ++g)
            if (gridColumn(g).fieldName == sort_->fieldName)
                section = model_->modelColumnOf(g);
    if (section < 0) {
        titles->setSortIndicatorShown(false);
        return;
    }
    titles->setSortIndicator(section, sort_->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    titles->setSortIndicatorShown(true);
}

std::vector<RowSpan> LedgerGrid::selectedRowSpans() const {
    if (!model_ || !selectionModel())
        return {};
    std::vector<RowSpan> spans;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        if (r.isValid())
            spans.push_back(RowSpan{static_cast<std::size_t>(r.top()), static_cast<std::size_t>(r.bottom())});
    // Ordered by first row, the ranges can be joined in one pass, each compared only with the last
    // merged span.
    std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
    std::vector<RowSpan> merged;
    std::size_t rows = 0;
    for (const RowSpan& s : spans) {
        // Touching spans join as well as overlapping ones, and each row is counted once. Ranges
        // 2-4, 5-7 and 6-6 become 2-7: 3 rows, then 3 more, then none, 6 in all.
        if (!merged.empty() && s.first <= merged.back().last + 1) {
            if (s.last > merged.back().last) {
                rows += s.last - merged.back().last;
                merged.back().last = s.last;
            }
            continue;
        }
        merged.push_back(s);
        rows += s.last - s.first + 1;
    }
    // Rows are counted, not cells: several cells chosen in a single row still make one row, which
    // is no choice of rows.
    if (rows < 2)
        return {};
    return merged;
}

// The base class decides whether to select, extend or toggle; this only widens its answer to whole
// rows.
QItemSelectionModel::SelectionFlags LedgerGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    // The keyboard's present state serves calls without a key or mouse event. An event's own
    // modifiers are preferred, since they tell what was held when it was made.
    Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (event && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        modifiers = static_cast<const QKeyEvent*>(event)->modifiers();
    else if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick))
        modifiers = static_cast<const QMouseEvent*>(event)->modifiers();
    // A choice of rows is made with Shift or Ctrl; a plain click still marks one cell.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        flags |= QItemSelectionModel::Rows;
    return flags;
}

void LedgerGrid::onTitleClicked(int section) {
    if (!model_)
        return;
    // A section counts only the columns the model shows, while a grid index counts hidden ones
    // too: with the second of three columns hidden, section 1 is grid index 2. The signal goes out
    // before the sort, so its listeners still find the old order.
    if (const auto g = model_->gridIndexOf(section)) {
        emit titleClicked(static_cast<int>(*g));
        sortByGridColumn(*g);
    }
}

void LedgerGrid::onSectionMoved() {
    if (!model_)
        return;
    const QHeaderView* titles = horizontalHeader();
    std::vector<std::size_t> shownInOrder; // grid indexes, as the titles now stand
    for (int visual = 0; visual < titles->count(); ++visual)
        if (const auto g = model_->gridIndexOf(titles->logicalIndex(visual)))
            shownInOrder.push_back(*g);
    // Shown columns trade places among themselves and hidden ones stay put. With column 1 of 0 to
    // 3 hidden and the last title dragged to the front, shownInOrder is 3, 0, 2 and places is 0,
    // 2, 3: column 3 goes to place 0, 0 to 2, and 2 to 3.
    std::vector<std::size_t> places = shownInOrder; // the places shown columns hold among all
    std::sort(places.begin(), places.end());
    // The titles already stand in the columns' order, for instance because an earlier queued call
    // has taken the move over.
    if (places == shownInOrder)
        return;
    const std::vector<LedgerColumn> before = model_->columns();
    std::vector<LedgerColumn> after = before;
    for (std::size_t i = 0; i < places.size(); ++i)
        after[places[i]] = before[shownInOrder[i]];
    setGridColumns(std::move(after));
    // The header keeps its own order through a reset: put it back to the
    // plain one, which is now the columns' own.
    QHeaderView* header = horizontalHeader();
    // Each moveSection() below would otherwise emit sectionMoved and queue this method again. The
    // view does not hear of the moves either, hence the explicit repaint at the end.
    const QSignalBlocker quiet(header);
    // Places are filled from the left, so those already done are not disturbed: 2, 0, 1 becomes 0,
    // 2, 1 and then 0, 1, 2.
    for (int visual = 0; visual < header->count(); ++visual)
        if (header->logicalIndex(visual) != visual)
            header->moveSection(header->visualIndex(visual), visual);
    applyWidths();
    viewport()->update();
}

void LedgerGrid::onSectionResized(int section, int, int newSize) {
    // Only a resize from outside applyWidths() is remembered. Without this check, every default
    // width would be stored as the column's own and would no longer follow the field, title or
    // font.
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
    // The running balance is money, as wide as the amounts it sums.
    const bool balance = !f && c.fieldName == kRunningBalanceField;
    const int chars = f ? displayChars(*f) : (balance ? 14 : 10);
    QFont bold = horizontalHeader()->font();
    // The title is measured as it is painted; bold letters are usually wider, and a plain measure
    // could cut them.
    bold.setBold(styledTitles_);
    const int title = QFontMetrics(bold).horizontalAdvance(gridColumnTitle(index));
    // Numbers, dates and times are digits, wider than a font's average letter in
    // most fonts; measuring digits keeps a full date from being cut.
    const QFontMetrics metrics(font());
    const bool digits = balance || (f && !isTextual(f->dataType()));
    const int content = digits ? metrics.horizontalAdvance(QString(chars, QLatin1Char('0')))
                               : chars * metrics.averageCharWidth();
    // The wider of content and title wins, plus 8 pixels of margin. With digits 6 pixels wide, a
    // date of 10 characters takes 60; over a title of 45 pixels the column gets 68.
    return std::max(content, title) + 8;
}

void LedgerGrid::onModelReset() {
    applyWidths();
    showSortMark();
    const bool any = table_ && table_->isActive() && table_->recordCount() > 0;
    // recNo() counts from 1 and model rows from 0, so record 1 is row 0. With no records, -1 makes
    // followTable() select nothing.
    followTable(any ? table_->recNo() - 1 : -1);
    emit rowSelectionChanged(); // a reset drops the selection without a word
}

void LedgerGrid::followTable(int row) {
    // Breaks the circle between grid and table: setCurrentIndex() below calls currentChanged(),
    // and a setRecNo() there can come back here through tableCurrentChanged.
    if (syncing_ || !model_ || !selectionModel())
        return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        // The table's cursor has no column, so the last one used is kept. The clamp covers columns
        // hidden since: column 7 in a model of 5 becomes 4.
        const int col = std::clamp(lastColumn_, 0, model_->columnCount() - 1);
        const QModelIndex idx = model_->index(row, col);
        // ClearAndSelect also ends a choice of several rows when the table's cursor is moved from
        // outside the grid.
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        scrollTo(idx);
    }
    syncing_ = false;
}

void LedgerGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    // Noted before the checks below, so the column is remembered even when the table's cursor is
    // not to be moved.
    lastColumn_ = current.column();
    if (syncing_ || !table_ || !table_->isActive() || static_cast<std::size_t>(current.row()) >= table_->recordCount())
        return;
    syncing_ = true;
    // A move sideways stays on the same record and leaves the table alone; a move to row 4 asks
    // for record 5.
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
