#include "ledger/QuickSearch.h"

#include "data/dataset/VisibleRows.h"
#include "data/format/DateTimeFormat.h"
#include "data/format/NumberFormat.h"
#include "data/table/TextCollation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace kestros {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

enum class Order { Other, Ascending, Descending };

// Whether the table's rows are in order of `field` alone, as a column sort
// leaves them (with or without regard to case: either way the rows are in
// order of their base letters first), and which way.
Order orderBy(const MemTable& table, const Field& field) {
    if (!table.indexName().empty()) {
        for (const IndexDef& d : table.indexDefs())
            if (sameName(d.name, table.indexName())) {
                if (!sameName(trimmed(d.fields), field.fieldName()))
                    return Order::Other;
                return d.options.descending ? Order::Descending : Order::Ascending;
            }
        return Order::Other;
    }
    return sameName(trimmed(table.indexFieldNames()), field.fieldName()) ? Order::Ascending : Order::Other;
}

std::string weightsOf(std::string_view text) {
    std::string w(2 * text.size(), '\0');
    w.resize(static_cast<std::size_t>(writePrimaryWeights(text, w.data()) - w.data()));
    return w;
}

// The first position in [lo, hi) where `holds` stops being true.
template <typename Pred> std::size_t partitionPoint(std::size_t lo, std::size_t hi, Pred holds) {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (holds(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// In rows ordered by a text field, every value that begins with `prefix` has
// base letters that begin with those of `prefix`, and such values sit
// together: ascending, NULLs first, then lower weights, then this stretch,
// then higher; descending, the other way round, NULLs last. Binary searches
// find the stretch, so the scan reads only it.
void narrowToStretch(const CellColumn& cells, std::string_view prefix, Order order, std::size_t& from,
                     std::size_t& to) {
    const std::string key = weightsOf(prefix);
    const auto weightsAt = [&](std::size_t pos) { return weightsOf(cells.textOrEmpty(pos)); };
    const auto prefixed = [&](std::size_t pos) { return weightsAt(pos).starts_with(key); };
    if (order == Order::Ascending) {
        from = partitionPoint(from, to, [&](std::size_t pos) { return cells.isNull(pos); });
        from = partitionPoint(from, to, [&](std::size_t pos) { return weightsAt(pos) < key; });
    } else {
        to = partitionPoint(from, to, [&](std::size_t pos) { return !cells.isNull(pos); });
        from = partitionPoint(from, to, [&](std::size_t pos) {
            const std::string w = weightsAt(pos);
            return w > key && !w.starts_with(key);
        });
    }
    to = partitionPoint(from, to, prefixed);
}

// The search runs on every keystroke over up to a million rows, so a text
// field is read straight from its column, with the rule of the table's locate:
// a non-NULL value that begins with the text, bytes compared. A NULL reads as
// an empty text, so it never passes the length test.
void locateTextPrefix(MemTable& table, const Field& field, std::string_view prefix) {
    const CellColumn cells = VisibleRows(table).column(field);
    std::size_t from = 0, to = table.recordCount();
    if (const Order order = orderBy(table, field); order != Order::Other)
        narrowToStretch(cells, prefix, order, from, to);
    // In a sort order the rows lie anywhere in memory: ask for the next ones'
    // bytes ahead of use, so the reads overlap. The stored order, filtered or
    // not, reads forwards, which the processor foresees by itself.
    const bool scattered = !table.indexName().empty() || !table.indexFieldNames().empty();
    const char first = prefix.front();
    for (std::size_t pos = from; pos < to; ++pos) {
        if (scattered && pos + 16 < to)
            cells.prefetchRow(pos + 16);
        if (scattered && pos + 8 < to)
            cells.prefetchText(pos + 8);
        const std::string_view text = cells.textOrEmpty(pos);
        if (text.size() >= prefix.size() && text.front() == first &&
            std::memcmp(text.data(), prefix.data(), prefix.size()) == 0 && !cells.isNull(pos)) {
            table.setRecNo(static_cast<int>(pos + 1));
            return;
        }
    }
}

} // namespace

void quickSearchKey(MemTable& table, const Value& key, const Field* field) noexcept {
    if (key.isNull() || !field)
        return;
    try {
        if (key.isString() && table.isActive() && table.findField(field->fieldName()) == field &&
            isTextual(table.data().columns[field->column()].type())) {
            const std::string text = key.asString();
            if (!text.empty())
                locateTextPrefix(table, *field, text);
            return;
        }
        table.locate(field->fieldName(), key, LocateOptions{.caseInsensitive = false, .partialKey = true});
    } catch (...) {
        // Half-typed or unconvertible input is normal while typing.
    }
}

void quickSearch(MemTable& table, const std::string& text, const Field* field) noexcept {
    if (text.empty())
        return;
    try {
        quickSearchKey(table, Value(text), field);
    } catch (...) {
        // Building the key can only fail for want of memory; the search is a convenience.
    }
}

void quickSearchText(MemTable& table, std::string_view text, const Field* field,
                     const WorkstationFormat& format) noexcept {
    if (text.empty() || !field)
        return;
    try {
        const DataType type = field->dataType();
        std::optional<Value> key;
        if (type == DataType::Date || type == DataType::DateTime || type == DataType::TimeStamp) {
            if (const auto d = readDate(text, format))
                key = Value(*d);
        } else if (type == DataType::Time) {
            if (const auto t = readTime(text, format))
                key = Value(*t);
        } else if (isFloating(type)) {
            if (const auto v = readNumber(text, format.numbers))
                key = Value(*v);
        } else if (isIntegral(type)) {
            if (const auto v = readInteger(text, format.numbers))
                key = Value(*v);
        } else {
            key = Value(std::string(text));
        }
        if (key)
            quickSearchKey(table, *key, field);
    } catch (...) {
        // Building the key can only fail for want of memory; the search is a convenience.
    }
}

} // namespace kestros
