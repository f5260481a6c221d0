/*
 * Works out ledger cells on request from the row and field numbers and stores only the row count
 * and the field list. The position in that list picks both the kind and the value, so its order
 * must match the switch in cell.
 */
#include "SyntheticLedger.h"

namespace kestros::test {

using reports::CellKind;
using reports::CellValue;

SyntheticLedger::SyntheticLedger(std::size_t rows)
    : rows_(rows), fields_{{"DATA", CellKind::Date, {}},
                           {"HISTORICO", CellKind::Text, {}},
                           {"LOTE", CellKind::Integer, {}},
                           {"VENDA", CellKind::Number, {}},
                           {"VALOR", CellKind::Number, {}}} {}

CellValue SyntheticLedger::cell(std::size_t row, std::size_t field) const {
    CellValue v;
    v.kind = fields_[field].kind;
    switch (field) {
    case 0:
        // Dates repeat after 365 rows: row 364 is 30 December 2024 and row 365 is 1 January again.
        v.dateTime = DateTime{DateTime::fromDate(2024, 1, 1).days + static_cast<std::int32_t>(row % 365), 0};
        break;
    case 1:
        v.text = "Lançamento";
        break;
    case 2:
        v.integer = static_cast<std::int64_t>(row);
        break;
    // Both number fields share this: row 2 gives 3.0.
    default:
        v.number = static_cast<double>(row) * 1.5;
        break;
    }
    return v;
}

} // namespace kestros::test
