#include "bench/reports/BareFormatLoop.h"

#include "bench/reports/WholeStatement.h"
#include "data/format/DateTimeFormat.h"
#include "reports/engine/NumberFormat.h"

#include <string>

namespace kestros::bench {

std::size_t formatStatementFields(const MemTable& table) {
    const StatementColumns columns(table);
    const auto& [date, text, lote, venda, valor] = columns;
    const WorkstationFormat workstation;
    const DateTimePattern day(workstation.shortDatePattern);
    const auto money = *reports::parseNumberFormat("%2.2n", workstation.numbers);
    std::size_t bytes = 0;
    std::string out;
    for (std::size_t p = 0; p < table.recordCount(); ++p) {
        const std::size_t row = table.dataRowAt(p);
        out.clear();
        if (!date.isNull(row))
            day.append(out, DateTime{date.fixedAt<std::int32_t>(row), 0}, workstation);
        out.append(text.textAt(row));
        if (!lote.isNull(row))
            out += std::to_string(lote.fixedAt<std::int32_t>(row));
        if (!venda.isNull(row))
            reports::appendNumber(out, venda.fixedAt<double>(row), money);
        if (!valor.isNull(row))
            reports::appendNumber(out, valor.fixedAt<double>(row), money);
        bytes += out.size();
    }
    return bytes;
}

} // namespace kestros::bench
