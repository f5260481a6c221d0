#pragma once

#include "data/table/TableData.h"

#include <string>
#include <vector>

namespace kestros {

// One centre's ledger rows, as its ledger query delivered them: in date and
// time order ("order by data, hora").
struct CentreRows {
    std::string centre; // the name written into each of its rows
    const TableData* rows = nullptr;
};

// The rows of several centres in one table: CD (the centre's name) first,
// then the ledger's twelve columns (emptyLedgerTable()), each taken by name
// from every part (a part without it gives NULLs; another type is converted
// as Value converts). Rows come in date and time order, NULLs first as
// Firebird orders them; rows of one moment keep the order of the parts, and
// within a part their own. Parts must each be in that order already, which
// the ledger statement gives; a null part counts as no rows.
// Throws ConversionError when a value cannot become its column's type.
TableData mergeCentreLedgers(const std::vector<CentreRows>& parts);

} // namespace kestros
