#pragma once

#include "data/table/TableData.h"

#include <cstddef>

namespace kestros::bench {

// A ledger period of `rows` entries in memory, with every column of kestros
// and the spread of a real one: many payees, repeated and varied histories
// with accents, some NULL sales; a year of days from 2 January 2023, the rows
// in date and time order with two entries to each moment, as the ledger query
// delivers them. Deterministic.
TableData ledgerBenchRows(std::size_t rows);

} // namespace kestros::bench
