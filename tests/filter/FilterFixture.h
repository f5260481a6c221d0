#pragma once

#include "data/filter/FilterExpression.h"
#include "data/table/TableData.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace kestros::test {

// Six ledger-like rows covering every kind of column a filter meets: accented
// texts, NULLs (row 3 is NULL throughout), dates and timestamps, doubles,
// integers, a BCD with two decimals and 64-bit integers that a double cannot
// tell apart.
TableData filterFixture();

// Rows of `data` for which `text` holds.
std::vector<std::size_t> matchingRows(const TableData& data, std::string_view text, FilterOptions options = {});

} // namespace kestros::test
