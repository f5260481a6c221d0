#pragma once

#include "data/table/DateTime.h"

#include <string>
#include <string_view>

namespace kestros::demo {

// The entry identifier of the ledger and the cash book: yyyymmddhhnnsszzz, the
// weekday digit (1 = Sunday … 7 = Saturday) and a two-letter suffix, "PL" for a
// ledger entry and "MV" for a cash-book record.
std::string formatCoddh(DateTime when, std::string_view suffix);

inline constexpr std::size_t kCoddhLength = 20;

} // namespace kestros::demo
