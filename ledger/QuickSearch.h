#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"
#include "data/format/WorkstationFormat.h"
#include "data/table/Value.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {

// What the quick search of one window learnt from its keystrokes, so that the
// next ones cost little. It remembers the rows searched (the table's data and
// order, by identity: a load, sort or filter makes them other rows), the field,
// the last text and where it was found or that it was not. A text that begins
// with a text nowhere to be found is nowhere either; one that begins with a
// text found at a position is not found before it. It also keeps the first
// four bytes of every row's text, packed in stored order and made once for
// those rows (on several threads): a search reads them in one sequential pass
// and the texts themselves only where those bytes match. Texts of one kind
// share far more than four bytes ("FRETE ENTREGA ..."), so for a longer text
// typed it also keeps one byte a row that sums up the first 8, 16 or 32 bytes
// (a fingerprint): a text that begins with the typed one has the typed one's
// fingerprint, and only those rows' texts are read. In a sort order, the rows
// that may match are marked first (a text nowhere is then known at once) and
// the order is walked for the first marked row, where the search would
// otherwise read every row's text wherever it lies. Text fields only; one
// memory per window, used on its thread.
class QuickSearchMemory {
public:
    QuickSearchMemory();
    ~QuickSearchMemory();
    QuickSearchMemory(const QuickSearchMemory&) = delete;
    QuickSearchMemory& operator=(const QuickSearchMemory&) = delete;

    std::size_t memoryBytes() const;

private:
    friend class TextPrefixSearch;

    std::weak_ptr<const TableData> data_;
    std::weak_ptr<const std::vector<std::uint32_t>> order_;
    bool storedOrder_ = true;
    std::size_t column_ = 0;
    std::string text_;                  // empty: nothing remembered
    std::optional<std::size_t> foundAt_; // position of text_, or nowhere
    std::unique_ptr<std::uint32_t[]> firstBytes_; // the first four bytes of each data row's text
    static constexpr std::size_t kFingerprinted[] = {8, 16, 32}; // lengths of the texts' beginnings summed up
    std::unique_ptr<std::uint8_t[]> fingerprints_[std::size(kFingerprinted)]; // a byte per data row for each
    std::size_t rows_ = 0;
};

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
void quickSearchKey(MemTable& table, const Value& key, const Field* field,
                    QuickSearchMemory* memory = nullptr) noexcept;

// The quick search as the window runs it on every change of its text box: the
// text is read the way the workstation writes the field's kind (dates in its
// date order and separator, with a two- or four-digit year; times as hours,
// minutes and optionally seconds; numbers in its separators) and then located
// as quickSearchKey does; texts are searched as typed. Texts that do not read
// as the field's kind, an empty text and a missing field do nothing.
// With a memory, what it remembers is used and kept up to date.
void quickSearchText(MemTable& table, std::string_view text, const Field* field, const WorkstationFormat& format,
                     QuickSearchMemory* memory = nullptr) noexcept;

} // namespace kestros
