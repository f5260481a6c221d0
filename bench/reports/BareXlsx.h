#pragma once

#include "data/dataset/MemTable.h"

#include <string>

namespace kestros::bench {

// Writes the statement's cells of every row of the table, in its order,
// straight through libxlsxwriter as the export does (constant memory, the
// same number and date formats, a bold title row, no summary): the floor the
// spreadsheet export stands on.
void writeStatementCellsXlsx(const MemTable& table, const std::string& file);

} // namespace kestros::bench
