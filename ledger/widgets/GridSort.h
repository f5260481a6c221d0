#pragma once

#include "data/dataset/MemTable.h"

#include <string>

namespace kestros {

// The message a failed sort shows, before the error's own text.
inline constexpr const char* kSortFailedMessage = "Não é possível ordenar por essa coluna: ";

// sortByField for a click on a column title: a failure is shown in an
// information box as kSortFailedMessage followed by the error's message, and
// goes no further. Returns whether the sort succeeded.
bool sortByFieldOrTell(MemTable& table, const std::string& fieldName, bool descending = false);

} // namespace kestros
