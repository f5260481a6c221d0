#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"
#include "data/table/Value.h"

#include <string>

namespace kestros {

// Makes the first row, in the table's current order, whose `field` matches
// `text` the current row: a text field matches when its value begins with the
// text, letter case counting; other fields take the text converted to their
// kind (numbers with a point, dates as yyyy-mm-dd) and must be equal. An empty
// text does nothing; no match leaves the current row; a missing field, a closed
// table or a text that does not convert are ignored without a word, because
// the search runs on every keystroke.
void quickSearch(MemTable& table, const std::string& text, const Field* field) noexcept;

// The same with a key already converted by the caller (the windows read dates
// and numbers in the workstation's own format). A NULL key does nothing.
void quickSearchKey(MemTable& table, const Value& key, const Field* field) noexcept;

} // namespace kestros
