#pragma once

#include "data/table/DateTime.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kestros {

// The entry identifier of the ledger and the cash book (column CODDH): the
// moment as yyyymmddhhnnsszzz, the weekday digit (1 = Sunday … 7 = Saturday)
// and a two-letter suffix, "PL" for a ledger entry and "MV" for a cash-book
// record. Always 20 characters; a suffix of any other length is refused with
// std::invalid_argument.
std::string formatEntryIdentifier(DateTime when, std::string_view suffix);

inline constexpr std::size_t kEntryIdentifierLength = 20;
inline constexpr std::string_view kLedgerEntrySuffix = "PL";
inline constexpr std::string_view kCashBookSuffix = "MV";

} // namespace kestros
