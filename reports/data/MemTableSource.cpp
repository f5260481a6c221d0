#include "reports/data/MemTableSource.h"

#include "data/table/MemTable.h"

namespace kestros::reports {
namespace {

CellKind kindOf(DataType type) {
    if (type == DataType::Boolean)
        return CellKind::Boolean;
    if (isIntegral(type))
        return CellKind::Integer;
    if (isFloating(type))
        return CellKind::Number;
    switch (type) {
    case DataType::Date:
        return CellKind::Date;
    case DataType::Time:
        return CellKind::Time;
    case DataType::DateTime:
    case DataType::TimeStamp:
        return CellKind::DateTime;
    default:
        return CellKind::Text;
    }
}

CellValue fixedCell(const ColumnData& c, std::size_t row, std::int16_t scale) {
    CellValue v;
    switch (c.type()) {
    case DataType::Boolean:
        v.kind = CellKind::Boolean;
        v.integer = c.fixedAt<std::uint8_t>(row) != 0;
        return v;
    case DataType::SmallInt:
        v.kind = CellKind::Integer;
        v.integer = c.fixedAt<std::int16_t>(row);
        return v;
    case DataType::Word:
        v.kind = CellKind::Integer;
        v.integer = c.fixedAt<std::uint16_t>(row);
        return v;
    case DataType::Integer:
    case DataType::AutoInc:
        v.kind = CellKind::Integer;
        v.integer = c.fixedAt<std::int32_t>(row);
        return v;
    case DataType::LargeInt:
        v.kind = CellKind::Integer;
        v.integer = c.fixedAt<std::int64_t>(row);
        return v;
    case DataType::Float:
    case DataType::Currency:
        v.kind = CellKind::Number;
        v.number = c.fixedAt<double>(row);
        return v;
    case DataType::BCD:
    case DataType::FMTBcd:
        v.kind = CellKind::Number;
        v.number = scaledToDouble(c.fixedAt<std::int64_t>(row), scale);
        return v;
    case DataType::Date:
        v.kind = CellKind::Date;
        v.dateTime = DateTime{c.fixedAt<std::int32_t>(row), 0};
        return v;
    case DataType::Time:
        v.kind = CellKind::Time;
        v.dateTime = DateTime{0, c.fixedAt<std::uint32_t>(row)};
        return v;
    default: {
        // DateTime and TimeStamp: the days, then the ticks.
        v.kind = CellKind::DateTime;
        const std::uint64_t packed = c.fixedAt<std::uint64_t>(row);
        v.dateTime.days = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed & 0xffffffffu));
        v.dateTime.ticks = static_cast<std::uint32_t>(packed >> 32);
        return v;
    }
    }
}

} // namespace

MemTableSource::MemTableSource(const MemTable& table) : table_(table) {
    if (!table.isActive())
        return;
    for (std::size_t i = 0; i < table.fieldCount(); ++i) {
        const Field& f = table.field(i);
        fields_.push_back(SourceField{f.fieldName(), kindOf(f.dataType()), f.displayFormat()});
        columns_.push_back(f.column());
        types_.push_back(table.data().columns[f.column()].type());
    }
    rowCount_ = table.recordCount();
    dataRows_ = table.data().rowCount;
    bool identity = rowCount_ == dataRows_;
    order_.resize(rowCount_);
    for (std::size_t p = 0; p < rowCount_; ++p) {
        order_[p] = static_cast<std::uint32_t>(table.dataRowAt(p));
        identity = identity && order_[p] == p;
    }
    if (identity) {
        order_.clear();
        order_.shrink_to_fit();
    }
}

bool MemTableSource::unchanged() const {
    return table_.isActive() && table_.data().rowCount == dataRows_ && table_.data().columns.size() >= columns_.size();
}

CellValue MemTableSource::cell(std::size_t row, std::size_t field) const {
    if (row >= rowCount_ || field >= columns_.size() || !unchanged())
        return {};
    const TableData& data = table_.data();
    const std::size_t dataRow = order_.empty() ? row : order_[row];
    const ColumnData& column = data.columns[columns_[field]];
    if (column.type() != types_[field] || column.isNull(dataRow))
        return {};
    if (column.isVariable()) {
        CellValue v;
        v.kind = CellKind::Text;
        v.text = column.textAt(dataRow);
        return v;
    }
    return fixedCell(column, dataRow, data.fields[columns_[field]].scale);
}

std::size_t MemTableSource::memoryBytes() const {
    return sizeof(*this) + order_.capacity() * sizeof(std::uint32_t) + columns_.capacity() * sizeof(std::size_t) +
           fields_.capacity() * sizeof(SourceField);
}

} // namespace kestros::reports
