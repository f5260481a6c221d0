#pragma once

#include "data/table/ColumnBuffer.h"
#include "data/table/DataType.h"
#include "data/table/DateTime.h"
#include "data/table/TextPositions.h"
#include "data/table/Value.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {

// Scaled numerics are kept as 64-bit integers; these turn them to and from doubles.
double scaledToDouble(std::int64_t raw, std::int16_t scale);
std::int64_t doubleToScaled(double v, std::int16_t scale);

// What a result says about one of its columns.
struct FieldDef {
    std::string name;     // as the result names it; Firebird gives upper case
    DataType type = DataType::Unknown;
    std::int32_t size = 0;  // characters for texts, 0 otherwise
    std::int16_t scale = 0; // decimal places of a scaled numeric (BCD), 0 otherwise
    std::string origin;     // "RELATION"."COLUMN" where the column comes straight from a table

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// The values of one column, stored column-wise so that a million rows cost
// little more than their bytes and a packet loads with a few block copies.
//
// Fixed-width types keep their values packed in `fixed` (little-endian, host
// order on every platform we build for). Texts and blobs keep their bytes back
// to back in `chars`, with `offsets` holding rowCount + 1 positions (kept
// compact, see TextPositions). NULLs are a bitmap, a set bit meaning NULL; a
// NULL text has an empty stretch of bytes. Each part grows without copying
// what it holds (ColumnBuffer).
class ColumnData {
public:
    using Bytes = ColumnBuffer<char>;
    using Offsets = TextPositions;
    using NullBits = ColumnBuffer<std::uint8_t>;

    ColumnData() = default;
    explicit ColumnData(DataType type);

    DataType type() const { return type_; }
    std::size_t width() const { return width_; }
    bool isVariable() const { return width_ == 0; }
    std::size_t size() const { return rows_; }

    bool isNull(std::size_t row) const { return (nulls_[row >> 3] >> (row & 7)) & 1u; }

    template <typename T> T fixedAt(std::size_t row) const {
        T v;
        std::memcpy(&v, fixed_.data() + row * sizeof(T), sizeof(T));
        return v;
    }
    std::string_view textAt(std::size_t row) const {
        const auto [start, end] = offsets_.span(row);
        return {chars_.data() + start, end - start};
    }

    // The cell as a Value, for callers that do not care about speed.
    Value valueAt(std::size_t row, std::int16_t scale) const;

    // Typed reads of a cell that is not NULL, straight from the storage, for
    // the readers that go over a million rows (data/dataset/VisibleRows.h,
    // the filter). numberAt reads every numeric, Boolean and temporal column
    // (dates as days and fraction since day 0) and converts a text as Value
    // does (ConversionError when it is no number); integerAt and dateTimeAt
    // read their own kinds straight and convert the others as Value does.
    double numberAt(std::size_t row, std::int16_t scale) const {
        switch (type_) {
        case DataType::Float:
        case DataType::Currency:
            return fixedAt<double>(row);
        case DataType::Integer:
        case DataType::AutoInc:
        case DataType::SmallInt:
        case DataType::Word:
        case DataType::LargeInt:
            return static_cast<double>(integerAt(row, scale));
        case DataType::BCD:
        case DataType::FMTBcd:
            return scaledToDouble(fixedAt<std::int64_t>(row), scale);
        default:
            return valueAt(row, scale).asDouble();
        }
    }
    std::int64_t integerAt(std::size_t row, std::int16_t scale) const {
        switch (type_) {
        case DataType::Integer:
        case DataType::AutoInc:
            return fixedAt<std::int32_t>(row);
        case DataType::SmallInt:
            return fixedAt<std::int16_t>(row);
        case DataType::Word:
            return fixedAt<std::uint16_t>(row);
        case DataType::LargeInt:
            return fixedAt<std::int64_t>(row);
        default:
            return valueAt(row, scale).asInt64();
        }
    }
    DateTime dateTimeAt(std::size_t row) const {
        switch (type_) {
        case DataType::Date:
            return DateTime{fixedAt<std::int32_t>(row), 0};
        case DataType::Time:
            return DateTime{0, fixedAt<std::uint32_t>(row)};
        case DataType::DateTime:
        case DataType::TimeStamp: {
            // The day (int32) then the time of day (uint32).
            DateTime dt;
            std::memcpy(&dt.days, fixed_.data() + row * 8, 4);
            std::memcpy(&dt.ticks, fixed_.data() + row * 8 + 4, 4);
            return dt;
        }
        default:
            return valueAt(row, 0).asDateTime();
        }
    }

    void reserve(std::size_t rows, std::size_t chars = 0);
    void appendNull();
    void appendFixed(const void* bytes); // width() bytes
    void appendText(const char* data, std::size_t length);
    void appendValue(const Value& v, std::int16_t scale); // converts; throws ConversionError
    // Appends `rows` rows laid out as the result packet keeps them: their NULL
    // bitmap (empty when no row is NULL), and either their values (fixed
    // width) or their rows + 1 text offsets, counting from 0 (32-bit
    // little-endian numbers, at any alignment), and their text bytes. The parts
    // must be consistent (the packet reader checks them). Throws DataSetError
    // when the text would pass 4 GiB.
    void appendPacked(std::size_t rows, std::string_view nullBits, std::string_view values, const char* offsets,
                      std::string_view chars);
    void shrinkToFit();
    void truncate(std::size_t rows); // drops the rows from `rows` on

    std::size_t memoryBytes() const;

    // Direct access for the packet codec, which fills and checks them itself.
    NullBits& nullBits() { return nulls_; }
    Bytes& fixedBytes() { return fixed_; }
    Offsets& offsets() { return offsets_; }
    Bytes& chars() { return chars_; }
    const NullBits& nullBits() const { return nulls_; }
    const Bytes& fixedBytes() const { return fixed_; }
    const Offsets& offsets() const { return offsets_; }
    const Bytes& chars() const { return chars_; }
    void setRowCount(std::size_t rows) { rows_ = rows; }

private:
    void pushNullBit(bool isNull);

    DataType type_ = DataType::Unknown;
    std::size_t width_ = 0;
    std::size_t rows_ = 0;
    NullBits nulls_;
    Bytes fixed_;
    Offsets offsets_;
    Bytes chars_;
};

// A whole result: its columns' descriptions and values. It is what the Firebird
// fetcher produces, what a result packet carries and what the in-memory table
// shows through its cursor.
struct TableData {
    std::vector<FieldDef> fields;
    std::vector<ColumnData> columns;
    std::size_t rowCount = 0;

    void addField(FieldDef def);
    void shrinkToFit();
    std::size_t memoryBytes() const;
    Value value(std::size_t row, std::size_t column) const { return columns[column].valueAt(row, fields[column].scale); }
    // Appends one row; throws ConversionError when a value does not fit its column.
    void appendRow(const std::vector<Value>& values);
};

} // namespace kestros
