/*
 * Adds up one column over possibly overlapping spans of visible rows and words the result for the
 * line under the grid. The sum is a single forward pass over sorted spans, and the text functions
 * share one grouped count.
 */
#include "ledger/SelectionSum.h"

#include "data/dataset/VisibleRows.h"

#include <algorithm>

namespace kestros {
namespace {

std::string count(std::size_t n, const NumberSeparators& sep) {
    return formatNumber(static_cast<double>(n), 0, true, sep);
}

std::string entries(std::size_t n, const NumberSeparators& sep) {
    return count(n, sep) + (n == 1 ? " lançamento" : " lançamentos");
}

} // namespace

SelectionSum sumOfRows(const MemTable& ledger, std::vector<RowSpan> spans) {
    const VisibleRows rows(ledger);
    const CellColumn valor = rows.column("VALOR");
    const std::size_t n = rows.size();
    // The pass below needs ascending starts; the spans are the function's own copy, so the
    // caller's order is untouched.
    std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
    SelectionSum sum;
    std::size_t next = 0; // the first position not summed yet
    for (const RowSpan& s : spans) {
        // Skips what earlier spans covered: after 2–5, the span 4–8 starts at 6, giving seven rows
        // in all.
        const std::size_t from = std::max(s.first, next);
        const std::size_t to = std::min(s.last + 1, n);
        for (std::size_t pos = from; pos < to; ++pos)
            sum.valor += valor.numberOrZero(pos);
        // A span lying wholly inside an earlier one must not move `next` backwards, or its rows
        // could be counted twice.
        if (to > from) {
            sum.rows += to - from;
            next = to;
        }
    }
    return sum;
}

std::string selectionText(const SelectionSum& sum, const NumberSeparators& sep) {
    return entries(sum.rows, sep) + ", soma " + formatBalance(sum.valor, sep);
}

std::string shownRowsText(std::size_t rows, const NumberSeparators& sep) { return entries(rows, sep); }

std::string loadingText(std::size_t rowsSoFar, const NumberSeparators& sep) {
    return "Lendo lançamentos… " + count(rowsSoFar, sep);
}

} // namespace kestros
