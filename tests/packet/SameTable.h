#pragma once

#include "data/table/TableData.h"

#include <algorithm>
#include <string>

namespace kestros::test {

// The first difference between two tables, down to the stored bytes, or an empty
// string when they hold the same. Shared by the packet tests and the fuzz target.
inline std::string tableDifference(const TableData& a, const TableData& b) {
    if (a.rowCount != b.rowCount)
        return "row count " + std::to_string(a.rowCount) + " vs " + std::to_string(b.rowCount);
    if (a.fields.size() != b.fields.size() || a.columns.size() != b.columns.size())
        return "column count differs";
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const std::string where = "column " + std::to_string(i) + " (" + a.fields[i].name + "): ";
        if (!(a.fields[i] == b.fields[i]))
            return where + "field description differs";
        const ColumnData& x = a.columns[i];
        const ColumnData& y = b.columns[i];
        if (x.type() != y.type() || x.size() != y.size())
            return where + "type or size differs";
        if (x.nullBits() != y.nullBits())
            return where + "NULL bitmap differs";
        if (x.isVariable()) {
            if (x.offsets() != y.offsets())
                return where + "text offsets differ";
            if (x.chars().size() < x.offsets().back() || y.chars().size() < y.offsets().back() ||
                !std::equal(x.chars().begin(), x.chars().begin() + x.offsets().back(), y.chars().begin()))
                return where + "text bytes differ";
        } else if (x.fixedBytes() != y.fixedBytes()) {
            return where + "values differ";
        }
    }
    return {};
}

} // namespace kestros::test
