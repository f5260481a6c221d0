#pragma once

#include "data/dataset/MemTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros {

// The first entry of the payee list, meaning every payee.
inline constexpr std::string_view kAllPayees = "TODOS";

// The entries of the payee list after "TODOS": one per record of the payee
// snapshot from its current record to its last, as the code (column CODIGO)
// zero-padded to at least four digits, " - " and the name (column NOME). Codes
// are never cut, so 12345 stays 12345 and cannot be mistaken for payee 1234;
// a code that is not all digits is not padded, so it never turns into another.
// Leaves the table on its last record. A closed table raises DataSetError.
std::vector<std::string> payeeListEntries(MemTable& payees);

// The same with "TODOS" in front: the whole list, index for index.
std::vector<std::string> payeeListWithTodos(MemTable& payees);

// The payee code of a list entry: the text before its first " - " (the whole
// text when it has none).
std::string payeeCodeOf(std::string_view entry);

// One entry as the list writes it.
std::string payeeEntry(std::string_view code, std::string_view name);

} // namespace kestros
