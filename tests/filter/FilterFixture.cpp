/*
 * Builds the table that the filter tests share and runs a filter over it. The expected results
 * elsewhere are row numbers of this table, so changing a value or the order of rows changes what
 * those tests should expect. Each row lists its values in the order in which the fields were
 * added.
 */
#include "FilterFixture.h"

namespace kestros::test {

TableData filterFixture() {
    TableData t;
    t.addField({"CODIGO_FAVORECIDO", DataType::Integer, 0, 0, {}});
    t.addField({"HISTORICO", DataType::String, 60, 0, {}});
    t.addField({"VALOR", DataType::Float, 0, 0, {}});
    t.addField({"SALDO", DataType::BCD, 0, -2, {}});
    t.addField({"DATA", DataType::Date, 0, 0, {}});
    t.addField({"MOMENTO", DataType::TimeStamp, 0, 0, {}});
    t.addField({"ATIVO", DataType::Boolean, 0, 0, {}});
    t.addField({"Razão Social", DataType::String, 60, 0, {}});
    t.addField({"DOCUMENTO", DataType::LargeInt, 0, 0, {}});
    const auto day = [](int y, int m, int d) { return DateTime::fromDate(y, m, d); };
    const auto at = [](int y, int m, int d, int h, int n, int s) { return DateTime::fromParts(y, m, d, h, n, s); };
    t.appendRow({12, "VENDA À VISTA", 100.5, 10.10, day(2024, 3, 5), at(2024, 3, 5, 10, 30, 0), true,
                 "João da Silva", std::int64_t{9007199254740993}});
    t.appendRow({12, "Compra de ações", -20.25, -3.50, day(2024, 3, 6), Value(), false, "Maria", 1});
    t.appendRow({7, "venda a prazo", -10.5, 0.0, day(2023, 12, 31), at(2023, 12, 31, 23, 59, 59), Value(), "José",
                 std::int64_t{9007199254740992}});
    // Nine default values, one for each field, make the row of NULLs. The count has to follow the
    // number of fields.
    t.appendRow(std::vector<Value>(9));
    t.appendRow({30, "VENDA%ESPECIAL", 0.0, 1234.56, day(2024, 2, 29), at(2024, 2, 29, 0, 0, 0), true,
                 "Água D'Ouro", 42});
    // -10.49 lies just above the -10.5 of row 2, which shows whether a comparison at that border
    // is exact.
    t.appendRow({12, "Devolução", -10.49, 99.99, day(2024, 3, 5), at(2024, 3, 5, 0, 0, 0), false, "joão", -5});
    return t;
}

std::vector<std::size_t> matchingRows(const TableData& data, std::string_view text, FilterOptions options) {
    // Parsed once and applied to each row. Errors from parsing or matching pass through to the
    // calling test.
    const FilterExpression filter = FilterExpression::parse(text, data.fields);
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < data.rowCount; ++r)
        if (filter.matches(data, r, options))
            rows.push_back(r);
    return rows;
}

} // namespace kestros::test
