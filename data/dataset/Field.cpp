/*
 * Answers reads of a field from the current row of the table it belongs to. value() asks the table
 * for the stored row and takes the cell from the bound column, and the typed readers convert that
 * Value, so a field holds no cell data of its own.
 */
#include "data/dataset/Field.h"

#include "data/dataset/MemTable.h"

namespace kestros {

Alignment defaultAlignment(DataType type) {
    return isIntegral(type) || isFloating(type) ? Alignment::Right : Alignment::Left;
}

Field::Field(MemTable& table, std::string name, DataType type, std::int32_t size)
    : table_(table), name_(std::move(name)), type_(type), size_(size), alignment_(defaultAlignment(type)) {}

Value Field::value() const {
    const auto row = table_.currentDataRow(); // throws on a closed table
    if (!row)
        return {};
    return table_.data().columns[column_].valueAt(*row, scale_);
}

bool Field::isNull() const {
    // A table without visible rows reads as NULL, as in value().
    const auto row = table_.currentDataRow();
    return !row || table_.data().columns[column_].isNull(*row);
}

std::string Field::asString() const { return value().asString(); }
std::int32_t Field::asInteger() const { return value().asInteger(); }
std::int64_t Field::asLargeInt() const { return value().asInt64(); }
double Field::asFloat() const { return value().asDouble(); }
DateTime Field::asDateTime() const { return value().asDateTime(); }
bool Field::asBoolean() const { return value().asBoolean(); }

} // namespace kestros
