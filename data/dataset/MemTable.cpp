#include "data/dataset/MemTable.h"

#include "data/table/Errors.h"
#include "data/table/TextCollation.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace kestros {
namespace {

std::shared_ptr<const TableData> noRows() { return std::make_shared<const TableData>(); }

bool sameName(std::string_view a, std::string_view b) { return textEquals(a, b, true); }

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

template <typename T> int cmpFixed(const ColumnData& c, std::size_t a, std::size_t b) {
    const T x = c.fixedAt<T>(a), y = c.fixedAt<T>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compareCells(const ColumnData& c, std::size_t a, std::size_t b, bool caseInsensitive) {
    const bool na = c.isNull(a), nb = c.isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1); // NULLs sort first
    switch (c.type()) {
    case DataType::Boolean:
        return cmpFixed<std::uint8_t>(c, a, b);
    case DataType::SmallInt:
        return cmpFixed<std::int16_t>(c, a, b);
    case DataType::Word:
        return cmpFixed<std::uint16_t>(c, a, b);
    case DataType::Integer:
    case DataType::AutoInc:
    case DataType::Date:
        return cmpFixed<std::int32_t>(c, a, b);
    case DataType::Time:
        return cmpFixed<std::uint32_t>(c, a, b);
    case DataType::LargeInt:
    case DataType::BCD:
    case DataType::FMTBcd:
        return cmpFixed<std::int64_t>(c, a, b);
    case DataType::Float:
    case DataType::Currency:
        return cmpFixed<double>(c, a, b);
    case DataType::DateTime:
    case DataType::TimeStamp: {
        const auto order = c.dateTimeAt(a) <=> c.dateTimeAt(b);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    default:
        return compareText(c.textAt(a), c.textAt(b), caseInsensitive);
    }
}

// The base-letter weights of every row of one text column
// (writePrimaryWeights), made once per sort rather than once per comparison.
class TextWeights {
public:
    explicit TextWeights(const ColumnData& c) {
        const std::size_t n = c.size();
        // Left uninitialised: only what the weights fill is ever read.
        capacity_ = 2 * c.chars().size() + 1;
        bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
        offsets_.resize(n + 1);
        char* const base = bytes_.get();
        char* out = base;
        offsets_[0] = 0;
        for (std::size_t row = 0; row < n; ++row) {
            if (!c.isNull(row))
                out = writePrimaryWeights(c.textAt(row), out);
            offsets_[row + 1] = static_cast<std::size_t>(out - base);
        }
    }

    std::size_t size(std::size_t row) const { return offsets_[row + 1] - offsets_[row]; }

    void prefetchOffset(std::size_t row) const { prefetch(&offsets_[row]); }
    void prefetchChunk(std::size_t row, std::size_t from) const {
        prefetch(bytes_.get() + std::min(offsets_[row] + from, capacity_ - 1));
    }

    // Bytes [from, from + 8) of a row's weights as a big-endian number,
    // zero-padded past the row's end.
    std::uint64_t chunk(std::size_t row, std::size_t from) const {
        const std::size_t begin = offsets_[row] + from, end = offsets_[row + 1];
        if (begin >= end)
            return 0;
        unsigned char b[8] = {};
        std::memcpy(b, bytes_.get() + begin, std::min<std::size_t>(end - begin, 8));
        std::uint64_t v = 0;
        for (const unsigned char x : b)
            v = (v << 8) | x;
        return v;
    }

private:
    static void prefetch([[maybe_unused]] const void* p) {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(p);
#endif
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
    std::vector<std::size_t> offsets_;
};

// Orders rows by a list of sort keys as compareCells would, with equal rows in
// stored order. Text keys, the slow ones to compare, are sorted sixteen weight
// bytes at a time (a most-significant-digit sort): each pass orders compact
// entries held in one array, and only the rows still tied go on to the next
// sixteen bytes. Rows whose weights are all equal are left to compareText for
// accents, case and bytes. Other keys compare with compareCells.
class RowSorter {
public:
    struct Key {
        const ColumnData* column;
        bool descending;
        bool caseInsensitive;
    };

    explicit RowSorter(std::vector<Key> keys) : keys_(std::move(keys)), weights_(keys_.size()) {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i].column->isVariable() && isTextual(keys_[i].column->type()))
                weights_[i] = std::make_unique<TextWeights>(*keys_[i].column);
    }

    void sort(std::vector<std::uint32_t>& rows) {
        entries_.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            entries_[i] = Entry{0, 0, 0, rows[i]};
        sortRange(0, entries_.size(), 0, 0);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = entries_[i].row;
    }

private:
    // One pass's sixteen weight bytes of a row, as two big-endian numbers.
    // `rest` places a row among those with the same bytes: 0 for NULL, 1 + the
    // bytes left for weights that end within this pass, kContinues beyond.
    struct Entry {
        std::uint64_t chunk;
        std::uint64_t chunk2;
        std::uint32_t rest;
        std::uint32_t row;
    };
    static constexpr std::size_t kPassBytes = 16;
    static constexpr std::uint32_t kContinues = kPassBytes + 2;

    using Iter = std::vector<Entry>::iterator;

    template <typename Compare> void eachGroup(std::size_t lo, std::size_t hi, Compare same, auto&& then) {
        for (std::size_t i = lo; i < hi;) {
            std::size_t j = i + 1;
            while (j < hi && same(entries_[i], entries_[j]))
                ++j;
            then(i, j);
            i = j;
        }
    }

    void sortRange(std::size_t lo, std::size_t hi, std::size_t key, std::size_t depth) {
        if (hi - lo < 2)
            return;
        const Iter first = entries_.begin() + static_cast<std::ptrdiff_t>(lo);
        const Iter last = entries_.begin() + static_cast<std::ptrdiff_t>(hi);
        if (key == keys_.size()) {
            std::sort(first, last, [](const Entry& a, const Entry& b) { return a.row < b.row; });
            return;
        }
        const Key& k = keys_[key];
        if (!weights_[key]) {
            sortBy(first, last, key, [&](const Entry& a, const Entry& b) {
                return compareCells(*k.column, a.row, b.row, k.caseInsensitive);
            });
            return;
        }
        const TextWeights& w = *weights_[key];
        const std::size_t from = depth * kPassBytes;
        const std::size_t count = hi - lo;
        for (std::size_t i = 0; i < count; ++i) {
            // Past the first pass the rows come in no useful order: ask for
            // their weights ahead of use, so the reads overlap.
            if (i + 32 < count)
                w.prefetchOffset(first[static_cast<std::ptrdiff_t>(i + 32)].row);
            if (i + 16 < count)
                w.prefetchChunk(first[static_cast<std::ptrdiff_t>(i + 16)].row, from);
            const Iter e = first + static_cast<std::ptrdiff_t>(i);
            if (depth == 0 && k.column->isNull(e->row)) {
                e->chunk = e->chunk2 = 0;
                e->rest = 0;
                continue;
            }
            const std::size_t size = w.size(e->row);
            e->chunk = w.chunk(e->row, from);
            e->chunk2 = w.chunk(e->row, from + 8);
            e->rest = size > from + kPassBytes ? kContinues : static_cast<std::uint32_t>(size - from + 1);
        }
        sortUnlessSorted(first, last, [&](const Entry& a, const Entry& b) {
            if (a.chunk != b.chunk)
                return k.descending ? a.chunk > b.chunk : a.chunk < b.chunk;
            if (a.chunk2 != b.chunk2)
                return k.descending ? a.chunk2 > b.chunk2 : a.chunk2 < b.chunk2;
            if (a.rest != b.rest)
                return k.descending ? a.rest > b.rest : a.rest < b.rest;
            return a.row < b.row;
        });
        eachGroup(
            lo, hi,
            [](const Entry& a, const Entry& b) { return a.chunk == b.chunk && a.chunk2 == b.chunk2 && a.rest == b.rest; },
            [&](std::size_t i, std::size_t j) {
                const std::uint32_t rest = entries_[i].rest;
                if (rest == kContinues)
                    sortRange(i, j, key, depth + 1);
                else if (rest == 0) // NULLs: equal here
                    sortRange(i, j, key + 1, 0);
                else // equal weights: accents, case and bytes decide
                    sortBy(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                           entries_.begin() + static_cast<std::ptrdiff_t>(j), key,
                           [&](const Entry& a, const Entry& b) {
                               const std::string_view ta = k.column->textAt(a.row), tb = k.column->textAt(b.row);
                               return ta == tb ? 0 : compareText(ta, tb, k.caseInsensitive);
                           });
            });
    }

    // Entries arrive in row order within a tie, and texts often share whole
    // stretches (the same first words, the same value): checking first spares
    // sorting what is in order already.
    template <typename Less> static void sortUnlessSorted(Iter first, Iter last, Less less) {
        if (!std::is_sorted(first, last, less))
            std::sort(first, last, less);
    }

    // Sorts by a three-way comparison of key `key`, then hands each run of
    // equal rows to the next key.
    template <typename Compare> void sortBy(Iter first, Iter last, std::size_t key, Compare cmp) {
        const bool descending = keys_[key].descending;
        sortUnlessSorted(first, last, [&](const Entry& a, const Entry& b) {
            const int r = cmp(a, b);
            if (r != 0)
                return descending ? r > 0 : r < 0;
            return a.row < b.row;
        });
        const auto lo = static_cast<std::size_t>(first - entries_.begin());
        const auto hi = static_cast<std::size_t>(last - entries_.begin());
        eachGroup(
            lo, hi, [&](const Entry& a, const Entry& b) { return cmp(a, b) == 0; },
            [&](std::size_t i, std::size_t j) { sortRange(i, j, key + 1, 0); });
    }

    std::vector<Key> keys_;
    std::vector<std::unique_ptr<TextWeights>> weights_;
    std::vector<Entry> entries_;
};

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
    try {
        rebuildView();
    } catch (...) {
        close();
        throw;
    }
    first();
    notifyDataChanged();
}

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
    eof_ = true;
    bof_ = n == 0;
    notifyCurrentChanged();
}

void MemTable::next() {
    checkActive();
    if (pos_ + 1 < recordCount()) {
        ++pos_;
        bof_ = eof_ = false;
        notifyCurrentChanged();
    } else {
        eof_ = true;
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
    return n == 0 ? 0 : static_cast<int>(pos_) + 1;
}

void MemTable::setRecNo(int recNo) {
    const std::size_t n = recordCount();
    if (n == 0)
        return;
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

// ---- locate -----------------------------------------------------------------

bool MemTable::rowMatches(std::size_t row, const Field& field, const Value& key, const LocateOptions& o) const {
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
    if (c.type() == DataType::Date)
        return v.asDateTime().days == key.asDateTime().days;
    if (c.type() == DataType::Time)
        return v.asDateTime().ticks == key.asDateTime().ticks;
    return v.asDateTime() == key.asDateTime();
}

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
    indexName_ = std::move(name);
    indexFieldNames_.clear();
    if (!active_)
        return;
    rebuildView();
    first();
    notifyDataChanged();
}

void MemTable::setIndexFieldNames(std::string fields) {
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
    if (keys.empty() && !filtering)
        return;
    const TableData& data = *data_;
    std::vector<std::uint32_t> view(data.rowCount);
    std::iota(view.begin(), view.end(), 0u);
    if (!keys.empty()) {
        std::vector<RowSorter::Key> sortKeys;
        for (const SortKey& k : keys)
            sortKeys.push_back(RowSorter::Key{&data.columns[k.column], k.descending, k.caseInsensitive});
        RowSorter(std::move(sortKeys)).sort(view);
    }
    if (filtering) {
        std::erase_if(view, [&](std::uint32_t row) { return !filterExpr_->matches(data, row, filterOptions_); });
        view.shrink_to_fit();
    }
    auto shared = std::make_shared<const std::vector<std::uint32_t>>(std::move(view));
    order_ = shared->data();
    view_ = std::move(shared);
}

// ---- observers --------------------------------------------------------------

void MemTable::addObserver(TableObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void MemTable::removeObserver(TableObserver* observer) { std::erase(observers_, observer); }

void MemTable::disableControls() { ++disableCount_; }

void MemTable::enableControls() {
    if (disableCount_ == 0)
        return;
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
