// Feeds arbitrary text to the filter expression parser over a table with one
// column of each kind. Whatever parses must evaluate on every row without
// touching memory it should not; refusals must come as the table's own errors.

#include "data/filter/FilterExpression.h"
#include "data/table/Errors.h"

#include <cstdint>
#include <string_view>

namespace {

const kestros::TableData& fixture() {
    using namespace kestros;
    static const TableData table = [] {
        TableData t;
        t.addField({"CODIGO", DataType::Integer, 0, 0, {}});
        t.addField({"NOME", DataType::String, 60, 0, {}});
        t.addField({"VALOR", DataType::Float, 0, 0, {}});
        t.addField({"PERCENTUAL", DataType::BCD, 0, -2, {}});
        t.addField({"DATA", DataType::Date, 0, 0, {}});
        t.addField({"HORA", DataType::Time, 0, 0, {}});
        t.addField({"QUANDO", DataType::DateTime, 0, 0, {}});
        t.addField({"ATIVO", DataType::Boolean, 0, 0, {}});
        t.addField({"GRANDE", DataType::LargeInt, 0, 0, {}});
        t.appendRow({7, "Ação", 1.5, 2.25, DateTime::fromDate(2024, 3, 5), DateTime::fromTime(8, 30, 0),
                     DateTime::fromParts(2024, 3, 5, 8, 30, 0), true, std::int64_t{1} << 40});
        t.appendRow({Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()});
        t.appendRow({-1, "", -0.0, 0.0, DateTime{}, DateTime{}, DateTime{}, false, std::int64_t{0}});
        return t;
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestros;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TableData& table = fixture();
    try {
        const FilterExpression expr = FilterExpression::parse(text, table.fields);
        for (const FilterOptions options : {FilterOptions{}, FilterOptions{true, true}})
            for (std::size_t row = 0; row < table.rowCount; ++row) {
                try {
                    static_cast<void>(expr.matches(table, row, options));
                } catch (const DataSetError&) {
                    // A text that is no number, a division by zero: refused, as documented.
                }
            }
    } catch (const DataSetError&) {
        // Syntax errors and unknown fields.
    }
    return 0;
}
