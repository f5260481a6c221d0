#include "reports/data/MemTableSource.h"

#include "data/dataset/MemTable.h"

namespace kestros::reports {
namespace {

CellKind kindOf(DataType type) {
    switch (valueKind(type)) {
    case ValueKind::Boolean:
        return CellKind::Boolean;
    case ValueKind::Integer:
        return CellKind::Integer;
    case ValueKind::Decimal:
        return CellKind::Number;
    case ValueKind::Date:
        return CellKind::Date;
    case ValueKind::Time:
        return CellKind::Time;
    case ValueKind::DateAndTime:
        return CellKind::DateTime;
    case ValueKind::Text:
    case ValueKind::Other:
        break;
    }
    return CellKind::Text;
}

CellValue cellOf(const CellColumn& column, CellKind kind, std::size_t position) {
    CellValue v;
    if (column.isNull(position))
        return v;
    v.kind = kind;
    switch (kind) {
    case CellKind::Boolean:
        v.integer = column.boolean(position).value_or(false) ? 1 : 0;
        break;
    case CellKind::Integer:
        v.integer = column.integer(position).value_or(0);
        break;
    case CellKind::Number:
        v.number = column.number(position).value_or(0.0);
        break;
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::DateTime:
        v.dateTime = column.dateTime(position).value_or(DateTime{});
        break;
    case CellKind::Text:
    case CellKind::Null:
        if (!isTextual(column.type()))
            return {}; // no kind of ours: nothing to print
        v.text = column.textOrEmpty(position);
        break;
    }
    return v;
}

} // namespace

MemTableSource::MemTableSource(const MemTable& table) : table_(table) {
    if (!table.isActive())
        return;
    rows_.emplace(VisibleRows::kept(table));
    for (std::size_t i = 0; i < table.fieldCount(); ++i) {
        const Field& f = table.field(i);
        const DataType type = table.data().columns[f.column()].type();
        fields_.push_back(SourceField{f.fieldName(), kindOf(type), f.displayFormat()});
        types_.push_back(type);
    }
    rowCount_ = rows_->size();
    dataRows_ = table.data().rowCount;
}

bool MemTableSource::unchanged() const {
    if (!table_.isActive() || table_.data().rowCount != dataRows_ || table_.fieldCount() != types_.size())
        return false;
    for (std::size_t i = 0; i < types_.size(); ++i) {
        const Field& f = table_.field(i);
        if (f.column() >= table_.data().columns.size() || table_.data().columns[f.column()].type() != types_[i])
            return false;
    }
    return true;
}

CellValue MemTableSource::cell(std::size_t row, std::size_t field) const {
    if (row >= rowCount_ || field >= types_.size() || !table_.isActive() || table_.data().rowCount != dataRows_ ||
        field >= table_.fieldCount())
        return {};
    // The field is looked up on every read: a table loaded again has new ones.
    const Field& f = table_.field(field);
    if (f.column() >= table_.data().columns.size() || table_.data().columns[f.column()].type() != types_[field])
        return {};
    return cellOf(rows_->column(f), fields_[field].kind, row);
}

std::size_t MemTableSource::memoryBytes() const {
    return sizeof(*this) + (rows_ ? rows_->memoryBytes() : 0) + types_.capacity() * sizeof(DataType) +
           fields_.capacity() * sizeof(SourceField);
}

} // namespace kestros::reports
