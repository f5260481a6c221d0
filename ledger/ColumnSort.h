#pragma once

#include "data/dataset/MemTable.h"

#include <string>

namespace kestros {

// "IDX_" followed by the first 26 characters of the field name.
std::string sortIndexName(const std::string& fieldName);

// The fields an index for a grid column's field sorts by: the field itself;
// for the running balance (kRunningBalanceField), which is no field of the
// table, the moment it runs in: "DATA;HORA;CODDH".
std::string sortIndexFields(const std::string& fieldName);

// Re-orders the rows in memory by one field, case-sensitive, ascending or
// descending, and moves to the first row: the selected order and every index
// definition are dropped, one index named sortIndexName(fieldName) over
// sortIndexFields(fieldName) is defined and selected. No statement is sent.
// Errors (an unknown field, say) are raised and leave the table as the
// failing step left it. The table's views hear of it once, at the end.
void sortByField(MemTable& table, const std::string& fieldName, bool descending = false);

} // namespace kestros
