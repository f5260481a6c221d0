#pragma once

#include "data/format/NumberFormat.h"
#include "reports/batch/StatementBatchRun.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kestros::reports {

// The batch's summary as a CSV file a spreadsheet opens as it stands: UTF-8
// with a byte-order mark, ";" between fields, CR LF between records; a
// header, then per payee its code, name, rows, period balance, general
// balance, the files written (joined by ", ") and the error. Balances have
// two decimals after the workstation's decimal separator and no grouping.
// Texts that a spreadsheet would take for a formula are written with a
// leading apostrophe. Written whole or not at all; throws ExportError.
void writeBatchSummary(const std::filesystem::path& file, const std::vector<PayeeOutcome>& payees,
                       const NumberSeparators& numbers);

} // namespace kestros::reports
