#pragma once

#include "data/table/TableData.h"

#include <cstddef>

namespace kestros::bench {

// A ledger of `rows` entries shaped like the real one (twelve columns, texts of
// varied length with accents, NULLs where the real data has them), always the
// same for the same row count.
TableData makeLedgerTable(std::size_t rows);

// The bytes of real values: text bytes plus fixed widths, NULLs counting 0.
std::size_t rawValueBytes(const TableData& table);

} // namespace kestros::bench
