#pragma once

#include "data/dataset/MemTable.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestros {

// The name the running balance goes by as a grid column, in the per-user
// column record and in a list report's data: it is no column of kestros.
inline constexpr std::string_view kRunningBalanceField = "SALDO";

// The rows of a ledger in time order: by DATA, then HORA, then CODDH (the
// entry's identifier, unique), then the order they were loaded in; NULL dates
// and times first, as Firebird orders them. Data rows of the table's data(),
// whatever order and filter the table shows. A field the table lacks is left
// out of the key. Cheap on rows loaded by date and time, as the ledger query
// loads them: only rows of the same moment are sorted.
std::vector<std::uint32_t> timeOrder(const MemTable& ledger);

// The balance after each row of a ledger: the opening balance plus VALOR of
// every visible row up to and including it, in time order (timeOrder), so
// each row keeps the balance of its place in time under any sort order. Rows
// a filter hides add nothing and have no balance. NULL counts as zero.
//
// A plain value, computed once from the table as it is; it does not follow
// later loads, sorts or filters.
class RunningBalance {
public:
    RunningBalance() = default;

    // Throws DataSetError when the table is closed or has no field VALOR.
    static RunningBalance of(const MemTable& ledger, double opening);

    double opening() const { return opening_; }
    // The balance after the last visible row; the opening balance when none is.
    double closing() const { return closing_; }
    // The balance after a row of the table's data(); nullopt for a hidden row
    // or one beyond the rows the balance was computed for.
    std::optional<double> afterDataRow(std::size_t dataRow) const;
    std::size_t dataRowCount() const { return after_.size(); }

private:
    double opening_ = 0;
    double closing_ = 0;
    std::vector<double> after_; // by data row; NaN for a hidden row
};

} // namespace kestros
