#pragma once

#include "data/table/TableData.h"

#include <string>

namespace kestros::test {

// A small table with a number, a text with accents and NULLs, and a date.
inline TableData sampleTable(int rows = 3) {
    TableData t;
    t.addField(FieldDef{"CODIGO", DataType::Integer, 0, 0, "\"CONTAS\".\"CODIGO\""});
    t.addField(FieldDef{"NOME", DataType::String, 30, 0, ""});
    t.addField(FieldDef{"DATA", DataType::Date, 0, 0, ""});
    for (int i = 0; i < rows; ++i)
        t.appendRow({Value(i + 1), i % 2 ? Value() : Value("Conta ação " + std::to_string(i)),
                     Value(DateTime::fromDate(2024, 1, 1 + i % 28))});
    return t;
}

} // namespace kestros::test
