#pragma once

#include "ledger/GridColumns.h"

namespace kestros {

// The ledger grid's columns are the plain description a list report reads too.
using LedgerColumn = GridColumn;

} // namespace kestros
