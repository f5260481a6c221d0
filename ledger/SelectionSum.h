#pragma once

#include "data/dataset/MemTable.h"
#include "data/format/NumberFormat.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestros {

// A stretch of visible rows, by position in the table's current order, both
// ends included.
struct RowSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

// What the selected rows come to.
struct SelectionSum {
    std::size_t rows = 0; // rows counted once however many spans hold them
    double valor = 0;     // their VALOR, NULL as zero
};

// Sums VALOR over the rows the spans cover, each row once: a selection made of
// cells reports one span per block, and blocks of several columns overlap.
// Positions past the visible rows are left out. Reads the column straight,
// so all of a million rows cost a few milliseconds. Throws DataSetError when
// the table is closed or has no VALOR.
SelectionSum sumOfRows(const MemTable& ledger, std::vector<RowSpan> spans);

// The line under the grid: "N lançamentos, soma X" for a selection, and the
// count of rows shown when nothing is selected ("1 lançamento",
// "1.234 lançamentos"); counts grouped and X in the money format.
std::string selectionText(const SelectionSum& sum, const NumberSeparators& sep);
std::string shownRowsText(std::size_t rows, const NumberSeparators& sep);

// "Lendo lançamentos… N", the count grouped: the line while the rows arrive.
std::string loadingText(std::size_t rowsSoFar, const NumberSeparators& sep);

} // namespace kestros
