#include "ledger/QuickSearch.h"

namespace kestros {
namespace {

// The search runs on every keystroke over up to a million rows: a text field
// is scanned straight from its column, with the same rule as the table's
// locate (a non-NULL value that begins with the text, bytes compared).
bool locateTextPrefix(MemTable& table, const Field& field, std::string_view prefix) {
    const ColumnData& c = table.data().columns[field.column()];
    const std::size_t n = table.recordCount();
    for (std::size_t pos = 0; pos < n; ++pos) {
        const std::size_t row = table.dataRowAt(pos);
        if (!c.isNull(row) && c.textAt(row).substr(0, prefix.size()) == prefix) {
            table.setRecNo(static_cast<int>(pos + 1));
            return true;
        }
    }
    return false;
}

} // namespace

void quickSearchKey(MemTable& table, const Value& key, const Field* field) noexcept {
    if (key.isNull() || !field)
        return;
    try {
        if (key.isString() && table.isActive() && table.findField(field->fieldName()) == field &&
            isTextual(table.data().columns[field->column()].type())) {
            const std::string text = key.asString();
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

} // namespace kestros
