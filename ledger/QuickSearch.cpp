#include "ledger/QuickSearch.h"

namespace kestros {

void quickSearchKey(MemTable& table, const Value& key, const Field* field) noexcept {
    if (key.isNull() || !field)
        return;
    try {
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
