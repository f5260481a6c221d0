#pragma once

#include "data/dataset/MemTable.h"

#include <string>

namespace kestros {

// "IDX_" followed by the first 26 characters of the field name.
std::string sortIndexName(const std::string& fieldName);

// Re-orders the rows in memory by one field, ascending and case-sensitive, and
// moves to the first row: the selected order and every index definition are
// dropped, one index named sortIndexName(fieldName) over the field is defined
// and selected. No statement is sent. Errors (an unknown field, say) are
// raised and leave the table as the failing step left it. The table's views
// hear of it once, at the end.
void sortByField(MemTable& table, const std::string& fieldName);

} // namespace kestros
