/*
 * Writes numbers with the workstation's separators and reads number pictures; fixed decimals and
 * pictures are handed to the ledger's functions. The two date patterns are compiled once, when the
 * writer is made.
 */
#include "reports/engine/ValueFormats.h"

#include "ledger/BalanceFormat.h"

#include <cstdio>

namespace kestros::reports {

WorkstationWriter::WorkstationWriter(const ValueFormats& formats)
    : formats_(formats), shortDate_(formats.shortDate, formats.dateSeparator, formats.timeSeparator),
      longTime_(formats.longTime, formats.dateSeparator, formats.timeSeparator) {}

void WorkstationWriter::number(std::string& out, double value) const {
    if (value == 0) {
        out.push_back('0'); // and never "-0"
        return;
    }
    char buf[64];
    // "%.15g" drops trailing zeros and turns to an exponent for large values: 1234.5 gives
    // "1234,5" with a decimal comma, 1e15 gives "1e+15".
    const int n = std::snprintf(buf, sizeof buf, "%.15g", value);
    for (int i = 0; i < n && i < static_cast<int>(sizeof buf); ++i)
        out.push_back(buf[i] == '.' ? formats_.decimalSeparator : buf[i]);
}

void appendDecimal(std::string& out, double value, int decimals, bool grouped, char thousands, char decimal) {
    out += formatNumber(value, decimals, grouped, NumberSeparators{thousands, decimal});
}

std::optional<NumberPicture> readNumberPicture(std::string_view pattern) {
    const auto p = parseNumberPattern(pattern);
    if (!p)
        return std::nullopt;
    return NumberPicture{p->decimals, p->grouped};
}

} // namespace kestros::reports
