/*
 * Keeps a cursor, fields, a filter and a sort order over rows that are shared and never modified.
 * loadData binds the fields to the columns, then rebuildView turns the current order and filter
 * into a list of row numbers; without either there is no list and rows are read as stored. The
 * cursor counts positions in that list, so a change of filter or order rebuilds it, goes back to
 * the first row and tells the observers. Filter and order can be set while the table is closed and
 * take effect at the next load, whereas reading rows needs an open table.
 */
#include "data/dataset/MemTable.h"

#include "data/dataset/RowSorter.h"

#include "data/table/Errors.h"
#include "data/table/TextCollation.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace kestros {
namespace {

// An empty table instead of a null pointer, so data_ can be dereferenced in a closed table too.
std::shared_ptr<const TableData> noRows() { return std::make_shared<const TableData>(); }

bool sameName(std::string_view a, std::string_view b) { return textEquals(a, b, true); }

// Splits at semicolons, trims blanks and drops empty names: "nome; codigo;" gives nome and codigo,
// the empty piece after the last semicolon being skipped.
std::vector<std::string> splitFieldList(std::string_view list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string_view name = list.substr(start, end - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (!name.empty())
            names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

} // namespace

MemTable::MemTable() : data_(noRows()) {}
MemTable::~MemTable() = default;

void MemTable::checkActive() const {
    if (!active_)
        throw DataSetError(kClosedDataSetMessage);
}

// ---- open state -------------------------------------------------------------

void MemTable::bindFields(const TableData& data, std::vector<std::unique_ptr<Field>>& out) const {
    auto columnOf = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t c = 0; c < data.fields.size(); ++c)
            if (sameName(data.fields[c].name, name))
                return c;
        return std::nullopt;
    };
    if (persistentFields_) {
        for (const auto& f : fields_)
            if (!columnOf(f->fieldName()))
                throw DataSetError("Campo '" + f->fieldName() + "' não encontrado");
        return; // fixed fields are rebound in place once the load cannot fail any more
    }
    // Names must match exactly here, case included, and so must types and order; a different size
    // alone does not replace the fields. An empty out tells loadData to keep what it has.
    const bool sameShape =
        fields_.size() == data.fields.size() &&
        std::equal(fields_.begin(), fields_.end(), data.fields.begin(), [](const auto& f, const FieldDef& d) {
            return f->fieldName() == d.name && f->dataType() == d.type;
        });
    if (sameShape)
        return; // keep the fields, and whatever presentation callers gave them
    for (std::size_t c = 0; c < data.fields.size(); ++c) {
        const FieldDef& d = data.fields[c];
        auto f = std::make_unique<Field>(const_cast<MemTable&>(*this), d.name, d.type, d.size);
        f->index_ = c;
        out.push_back(std::move(f));
    }
}

void MemTable::loadData(TableData data) { loadData(std::make_shared<const TableData>(std::move(data))); }

void MemTable::loadData(std::shared_ptr<const TableData> data) {
    if (!data)
        throw std::invalid_argument("MemTable::loadData: no data");
    std::vector<std::unique_ptr<Field>> newFields;
    bindFields(*data, newFields);

    // Parse the filter against the new columns before anything changes, so a
    // failed load leaves the table as it was.
    std::optional<FilterExpression> expr;
    if (filtered_ && !filterText_.empty())
        expr = FilterExpression::parse(filterText_, data->fields);

    data_ = std::move(data);
    if (!newFields.empty())
        fields_ = std::move(newFields);
    // A persistent field may stand at another position than its column, so each field looks up its
    // column by name; index_ stays the place in the field list, column_ the place in the data.
    for (auto& f : fields_) {
        for (std::size_t c = 0; c < data_->fields.size(); ++c) {
            if (sameName(data_->fields[c].name, f->fieldName())) {
                f->column_ = c;
                f->scale_ = data_->fields[c].scale;
                f->origin_ = data_->fields[c].origin;
                break;
            }
        }
    }
    filterExpr_ = std::move(expr);
    active_ = true;
    // The chosen order may name a field the new data lacks. By now the old rows are gone, so the
    // table is closed instead of being left open without a valid view.
    try {
        rebuildView();
    } catch (...) {
        close();
        throw;
    }
    first();
    notifyDataChanged();
}

// Filter text, sort order and persistent fields survive a close and apply again at the next load.
// Closing a closed table notifies nobody.
void MemTable::close() {
    const bool wasActive = active_;
    active_ = false;
    data_ = noRows();
    view_.reset();
    order_ = nullptr;
    pos_ = 0;
    eof_ = bof_ = true;
    if (!persistentFields_)
        fields_.clear();
    if (wasActive)
        notifyDataChanged();
}

// ---- cursor -----------------------------------------------------------------

std::size_t MemTable::recordCount() const {
    checkActive();
    // No view means stored order with every row showing; an empty view means that there is no row
    // to show.
    return view_ ? view_->size() : data_->rowCount;
}

bool MemTable::isEmpty() const { return recordCount() == 0; }

std::optional<std::size_t> MemTable::currentDataRow() const {
    if (recordCount() == 0)
        return std::nullopt;
    return dataRowAt(pos_);
}

void MemTable::first() {
    checkActive();
    pos_ = 0;
    bof_ = true;
    eof_ = recordCount() == 0;
    notifyCurrentChanged();
}

void MemTable::last() {
    checkActive();
    const std::size_t n = recordCount();
    pos_ = n == 0 ? 0 : n - 1;
    // Set at once, although the cursor is on a real row, so a loop that tests eof after last()
    // does not run.
    eof_ = true;
    bof_ = n == 0;
    notifyCurrentChanged();
}

void MemTable::next() {
    checkActive();
    // Written as pos_ + 1 because recordCount() - 1 would wrap around on an empty table. With 3
    // rows, two calls after first() reach position 2 and the third only sets eof, leaving the
    // cursor on the last row.
    if (pos_ + 1 < recordCount()) {
        ++pos_;
        bof_ = eof_ = false;
        notifyCurrentChanged();
    } else {
        eof_ = true;
        // In an empty table both ends stay true; with rows, a next() that cannot move clears bof.
        bof_ = bof_ && recordCount() == 0;
    }
}

void MemTable::prior() {
    checkActive();
    if (pos_ > 0) {
        --pos_;
        bof_ = eof_ = false;
        notifyCurrentChanged();
    } else {
        bof_ = true;
    }
}

bool MemTable::eof() const {
    checkActive();
    return eof_;
}

bool MemTable::bof() const {
    checkActive();
    return bof_;
}

int MemTable::recNo() const {
    const std::size_t n = recordCount();
    // Counted from 1 within the view; 0 stands for no rows.
    return n == 0 ? 0 : static_cast<int>(pos_) + 1;
}

void MemTable::setRecNo(int recNo) {
    const std::size_t n = recordCount();
    if (n == 0)
        return;
    // Out-of-range numbers go to the nearest end: with 5 rows, 99 gives position 4 and -3 gives
    // position 0. Neither end flag is set, even there.
    pos_ = static_cast<std::size_t>(std::clamp(recNo, 1, static_cast<int>(n)) - 1);
    bof_ = eof_ = false;
    notifyCurrentChanged();
}

// ---- fields -----------------------------------------------------------------

Field& MemTable::field(std::size_t index) const {
    if (index >= fields_.size())
        throw DataSetError("Índice de campo fora dos limites");
    return *fields_[index];
}

Field* MemTable::findField(std::string_view name) const {
    for (const auto& f : fields_)
        if (sameName(f->fieldName(), name))
            return f.get();
    return nullptr;
}

Field& MemTable::fieldByName(std::string_view name) const {
    if (Field* f = findField(name))
        return *f;
    throw DataSetError("Campo '" + std::string(name) + "' não encontrado");
}

Field& MemTable::addPersistentField(std::string name, DataType type, std::int32_t size) {
    if (active_)
        throw DataSetError("Não é possível fazer esta operação com o conjunto de dados aberto");
    if (!persistentFields_)
        fields_.clear();
    persistentFields_ = true;
    if (findField(name))
        throw DataSetError("Nome de campo repetido: '" + name + "'");
    auto f = std::make_unique<Field>(*this, std::move(name), type, size);
    f->index_ = fields_.size();
    fields_.push_back(std::move(f));
    return *fields_.back();
}

void MemTable::clearFields() {
    if (active_)
        throw DataSetError("Não é possível fazer esta operação com o conjunto de dados aberto");
    fields_.clear();
    persistentFields_ = false;
}

// ---- locate -----------------------------------------------------------------

bool MemTable::rowMatches(std::size_t row, const Field& field, const Value& key, const LocateOptions& o) const {
    // A NULL key finds only NULL cells, and a NULL cell matches no other key, not even an empty
    // text or 0.
    const ColumnData& c = data_->columns[field.column()];
    if (key.isNull())
        return c.isNull(row);
    if (c.isNull(row))
        return false;
    if (isTextual(c.type())) {
        const std::string k = key.asString();
        return o.partialKey ? textStartsWith(c.textAt(row), k, o.caseInsensitive)
                            : textEquals(c.textAt(row), k, o.caseInsensitive);
    }
    const Value v = c.valueAt(row, field.scale());
    if (isIntegral(c.type()))
        return v.asInt64() == key.asInt64();
    if (isFloating(c.type()))
        return v.asDouble() == key.asDouble();
    if (c.type() == DataType::Boolean)
        return v.asBoolean() == key.asBoolean();
    // Dates compare by day alone and times by ticks alone, so the unused half of the key cannot
    // spoil a match.
    if (c.type() == DataType::Date)
        return v.asDateTime().days == key.asDateTime().days;
    if (c.type() == DataType::Time)
        return v.asDateTime().ticks == key.asDateTime().ticks;
    return v.asDateTime() == key.asDateTime();
}

// Searches from the top of the view whatever the current row, so rows hidden by the filter are not
// found. A miss leaves the cursor and both end flags alone.
bool MemTable::locate(std::string_view fieldName, const Value& key, LocateOptions options) {
    checkActive();
    const Field& f = fieldByName(fieldName);
    // Convert once up front, so a key that does not fit the field fails even on an empty table.
    Value converted = key;
    if (!key.isNull()) {
        const DataType t = f.dataType();
        if (isIntegral(t))
            converted = Value(key.asInt64());
        else if (isFloating(t))
            converted = Value(key.asDouble());
        else if (isTemporal(t))
            converted = Value(key.asDateTime());
        else if (t == DataType::Boolean)
            converted = Value(key.asBoolean());
    }
    const std::size_t n = recordCount();
    for (std::size_t p = 0; p < n; ++p) {
        if (rowMatches(dataRowAt(p), f, converted, options)) {
            pos_ = p;
            bof_ = eof_ = false;
            notifyCurrentChanged();
            return true;
        }
    }
    return false;
}

// ---- filter -----------------------------------------------------------------

void MemTable::setFilter(std::string expression) {
    if (expression == filterText_)
        return;
    const std::string previous = std::exchange(filterText_, std::move(expression));
    if (!active_ || !filtered_)
        return;
    try {
        filterExpr_.reset();
        if (!filterText_.empty())
            filterExpr_ = FilterExpression::parse(filterText_, data_->fields);
    } catch (...) {
        // The old text was accepted against these same columns before, so it is parsed again to
        // bring back the expression reset above. The view was not touched yet and still fits it.
        filterText_ = previous;
        if (!filterText_.empty())
            filterExpr_ = FilterExpression::parse(filterText_, data_->fields);
        throw;
    }
    rebuildView();
    first();
    notifyDataChanged();
}

void MemTable::setFiltered(bool on) {
    if (on == filtered_)
        return;
    if (active_ && on && !filterText_.empty())
        filterExpr_ = FilterExpression::parse(filterText_, data_->fields); // may throw; nothing changed yet
    filtered_ = on;
    if (!on)
        filterExpr_.reset();
    if (!active_)
        return;
    rebuildView();
    first();
    notifyDataChanged();
}

void MemTable::setFilterOptions(FilterOptions options) {
    // Options are read while rows are matched, not while the text is parsed, so a rebuild is
    // enough.
    filterOptions_ = options;
    if (active_ && filtered_) {
        rebuildView();
        first();
        notifyDataChanged();
    }
}

// ---- sort orders ------------------------------------------------------------

void MemTable::addIndex(std::string name, std::string fields, IndexOptions options) {
    for (const auto& d : indexDefs_)
        if (sameName(d.name, name))
            throw DataSetError("Nome de índice repetido: '" + name + "'");
    // Only an empty list is refused; whether the fields exist is checked when the index is used on
    // an open table.
    if (splitFieldList(fields).empty())
        throw DataSetError("O índice '" + name + "' não tem campos");
    indexDefs_.push_back(IndexDef{std::move(name), std::move(fields), options});
}

void MemTable::deleteIndex(std::string_view name) {
    const auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
                                 [&](const IndexDef& d) { return sameName(d.name, name); });
    if (it == indexDefs_.end())
        throw DataSetError("Índice '" + std::string(name) + "' não encontrado");
    const bool wasCurrent = sameName(it->name, indexName_);
    indexDefs_.erase(it);
    if (wasCurrent)
        setIndexName("");
}

void MemTable::clearIndexDefs() {
    indexDefs_.clear();
    if (!indexName_.empty())
        setIndexName("");
}

std::vector<MemTable::SortKey> MemTable::sortKeysFor(std::string_view fields, const IndexOptions& options) const {
    std::vector<SortKey> keys;
    // List order is sort priority, and the index's options apply to every key alike.
    for (const auto& name : splitFieldList(fields)) {
        const Field& f = fieldByName(name);
        keys.push_back(SortKey{f.column(), options.descending, options.caseInsensitive});
    }
    return keys;
}

void MemTable::setIndexName(std::string name) {
    if (!name.empty()) {
        const auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
                                     [&](const IndexDef& d) { return sameName(d.name, name); });
        if (it == indexDefs_.end())
            throw DataSetError("Índice '" + name + "' não encontrado");
        if (active_)
            (void)sortKeysFor(it->fields, it->options); // an unknown field fails here, before any change
    }
    // A named index and a plain field list exclude each other, so setting one clears the other.
    indexName_ = std::move(name);
    indexFieldNames_.clear();
    if (!active_)
        return;
    rebuildView();
    first();
    notifyDataChanged();
}

void MemTable::setIndexFieldNames(std::string fields) {
    // Checked before any change, so an unknown field leaves the current order in force; a closed
    // table finds out at the next load.
    if (active_ && !fields.empty())
        (void)sortKeysFor(fields, {});
    indexFieldNames_ = std::move(fields);
    indexName_.clear();
    if (!active_)
        return;
    rebuildView();
    first();
    notifyDataChanged();
}

void MemTable::rebuildView() {
    std::vector<SortKey> keys;
    if (!indexName_.empty()) {
        const auto it = std::find_if(indexDefs_.begin(), indexDefs_.end(),
                                     [&](const IndexDef& d) { return sameName(d.name, indexName_); });
        if (it != indexDefs_.end())
            keys = sortKeysFor(it->fields, it->options);
    } else if (!indexFieldNames_.empty()) {
        keys = sortKeysFor(indexFieldNames_, {});
    }
    const bool filtering = filterExpr_.has_value();

    // The order is built aside and replaces the old one whole: readers
    // holding the old one keep it.
    view_.reset();
    order_ = nullptr;
    // The plain case needs no row list at all, which saves 4 bytes a row.
    if (keys.empty() && !filtering)
        return;
    const TableData& data = *data_;
    std::vector<std::uint32_t> view(data.rowCount);
    std::iota(view.begin(), view.end(), 0u);
    if (!keys.empty()) {
        std::vector<RowSorter::Key> sortKeys;
        for (const SortKey& k : keys)
            sortKeys.push_back(RowSorter::Key{&data.columns[k.column], k.descending, k.caseInsensitive});
        // Sorting comes first and erase_if keeps the remaining rows in sequence, so the filter
        // does not disturb the order: 2, 0, 3, 1 without row 0 becomes 2, 3, 1.
        RowSorter(std::move(sortKeys)).sort(view);
    }
    if (filtering) {
        std::erase_if(view, [&](std::uint32_t row) { return !filterExpr_->matches(data, row, filterOptions_); });
        view.shrink_to_fit();
    }
    auto shared = std::make_shared<const std::vector<std::uint32_t>>(std::move(view));
    // Points into the vector that view_ owns, so the two must be set and cleared together.
    order_ = shared->data();
    view_ = std::move(shared);
}

// ---- observers --------------------------------------------------------------

void MemTable::addObserver(TableObserver* observer) {
    // The pointer is not owned. Adding an observer twice has no effect, so it hears each change
    // once.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void MemTable::removeObserver(TableObserver* observer) { std::erase(observers_, observer); }

void MemTable::disableControls() { ++disableCount_; }

void MemTable::enableControls() {
    // A surplus call is ignored, so the count cannot drop below zero.
    if (disableCount_ == 0)
        return;
    // Calls nest, and only the outermost one notifies. Everything held back, cursor moves
    // included, comes out as a single dataChanged.
    if (--disableCount_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        for (auto* o : std::vector<TableObserver*>(observers_))
            o->dataChanged();
    }
}

void MemTable::notifyDataChanged() {
    if (disableCount_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    // A copy is walked, so an observer may add or remove observers during the call without
    // invalidating the loop.
    for (auto* o : std::vector<TableObserver*>(observers_))
        o->dataChanged();
}

void MemTable::notifyCurrentChanged() {
    if (disableCount_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    for (auto* o : std::vector<TableObserver*>(observers_))
        o->currentChanged();
}

std::size_t MemTable::memoryBytes() const {
    return data_->memoryBytes() + (view_ ? view_->capacity() * sizeof(std::uint32_t) : 0);
}

} // namespace kestros
