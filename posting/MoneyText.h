#pragma once

#include "ledger/BalanceFormat.h"

#include <optional>
#include <string_view>

namespace kestros {

// An amount typed the way the workstation writes money: digits, the thousands
// separator anywhere between them (it is only read past), at most one decimal
// separator with up to two digits after it. An empty text is zero. nullopt
// for anything else, a sign included: amounts are entered positive.
std::optional<double> parseMoney(std::string_view text, NumberSeparators sep);

} // namespace kestros
