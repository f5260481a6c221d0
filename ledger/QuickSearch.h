#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"
#include "data/format/WorkstationFormat.h"
#include "data/table/Value.h"

#include <string>
#include <string_view>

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

// The quick search as the window runs it on every change of its text box: the
// text is read the way the workstation writes the field's kind (dates in its
// date order and separator, with a two- or four-digit year; times as hours,
// minutes and optionally seconds; numbers in its separators) and then located
// as quickSearchKey does; texts are searched as typed. Texts that do not read
// as the field's kind, an empty text and a missing field do nothing.
void quickSearchText(MemTable& table, std::string_view text, const Field* field,
                     const WorkstationFormat& format) noexcept;

} // namespace kestros
