#pragma once

#include "data/table/TableData.h"

#include <string>
#include <vector>

// Tables that exercise every stored type, NULLs at odd places and a large text,
// shared by the tests of both packet forms.
namespace kestros::test {

// One column of every type the table stores, fixed-width and textual alike.
inline TableData everyType() {
    TableData t;
    for (int i = 0; i <= static_cast<int>(kLastDataType); ++i) {
        const auto type = static_cast<DataType>(i);
        const std::int16_t scale = type == DataType::BCD ? -2 : type == DataType::FMTBcd ? -4 : 0;
        t.addField({"C_" + std::string(dataTypeName(type)), type, isTextual(type) ? 40 : 0, scale,
                    "\"LANCAMENTO\".\"" + std::string(dataTypeName(type)) + "\""});
    }
    return t;
}

inline Value sample(DataType type, int row) {
    switch (type) {
    case DataType::Boolean: return Value(row % 2 == 0);
    case DataType::SmallInt: return Value(-12 - row);
    case DataType::Word: return Value(65000 + row);
    case DataType::Integer:
    case DataType::AutoInc: return Value(2000000000 + row);
    case DataType::LargeInt: return Value(std::int64_t{-9000000000000000000} + row);
    case DataType::Float:
    case DataType::Currency: return Value(-1234.5625 * (row + 1));
    case DataType::BCD:
    case DataType::FMTBcd: return Value(12.25 + row);
    case DataType::Date: return Value(DateTime::fromDate(2024, 2, 29 - row));
    case DataType::Time: return Value(DateTime::fromTime(23, 59, 59 - row, 999));
    case DataType::DateTime:
    case DataType::TimeStamp: return Value(DateTime::fromParts(1899 + row, 12, 30, 13, 14, 15, 16));
    default: {
        static const char* kTexts[] = {"Ação São João", "", "naïve"};
        std::string s = kTexts[row % 3];
        s += std::string("\0x\0", 3); // blobs and texts keep embedded NUL bytes
        return Value(s);
    }
    }
}

// Rows of values mixed with NULLs, 19 of them so the bitmap ends mid-byte.
inline TableData everyTypeWithNulls() {
    TableData t = everyType();
    for (int row = 0; row < 19; ++row) {
        std::vector<Value> values;
        for (std::size_t c = 0; c < t.fields.size(); ++c)
            values.push_back((row + static_cast<int>(c)) % 4 == 0 || row == 7 ? Value() : sample(t.fields[c].type, row));
        t.appendRow(values);
    }
    return t;
}

inline TableData everyTypeWithoutNulls() {
    TableData t = everyType();
    for (int row = 0; row < 9; ++row) {
        std::vector<Value> values;
        for (const FieldDef& f : t.fields)
            values.push_back(sample(f.type, row));
        t.appendRow(values);
    }
    return t;
}

inline TableData largeText() {
    TableData t;
    t.addField({"HISTORICO", DataType::Memo, 0, 0, {}});
    t.addField({"VALOR", DataType::Float, 0, 0, {}});
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 % 251);
    t.appendRow({big, 1.0});
    t.appendRow({Value(), Value()});
    t.appendRow({"fim", 2.0});
    return t;
}

// Two columns, three rows, one of them NULL: small enough to lay out by hand.
inline TableData smallTable() {
    TableData t;
    t.addField({"NOME", DataType::String, 10, 0, {}});
    t.addField({"QTD", DataType::Integer, 0, 0, {}});
    t.appendRow({"Ana", 7});
    t.appendRow({Value(), Value()});
    t.appendRow({"Zé", -1});
    return t;
}

} // namespace kestros::test
