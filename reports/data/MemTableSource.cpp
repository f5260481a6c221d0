/*
 * Presents the kept rows of a table to a report as typed cells. The constructor fixes the field
 * list once, the table's own columns first and the computed numbers after them, and cell() tells
 * the two apart by comparing the field index with the number of columns. A column's cell is read
 * by position through cellOf, while a computed one is asked for by data row.
 */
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
    // kindOf files types it has no kind for under Text too, so the column's type is asked again
    // here; such a cell reads as Null although its field is declared Text.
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

MemTableSource::MemTableSource(const MemTable& table, std::vector<ComputedNumber> computed)
    : rows_(VisibleRows::kept(table)) {
    // An inactive table gives a source without fields: the computed numbers are left out as well,
    // since they need a column to find their data row.
    if (!table.isActive())
        return;
    for (std::size_t i = 0; i < table.fieldCount(); ++i) {
        const Field& f = table.field(i);
        columns_.push_back(rows_.column(f));
        fields_.push_back(SourceField{f.fieldName(), kindOf(columns_.back().type()), f.displayFormat()});
    }
    // The names and formats are copied, not moved, because the whole vector goes to computed_
    // afterwards. The order must stay the same in both, as cell() finds the function by its
    // offset.
    for (ComputedNumber& c : computed)
        fields_.push_back(SourceField{c.name, CellKind::Number, c.displayFormat});
    computed_ = std::move(computed);
}

CellValue MemTableSource::cell(std::size_t row, std::size_t field) const {
    if (row >= rows_.size() || field >= fields_.size())
        return {};
    if (field >= columns_.size()) {
        // Read by the data row the position shows, as the table's own fields are.
        if (columns_.empty())
            return {};
        // With 5 table columns, field 6 is computed_[1].
        const std::optional<double> v = computed_[field - columns_.size()].valueAt(columns_[0].row(row));
        CellValue c;
        if (v) {
            c.kind = CellKind::Number;
            c.number = *v;
        }
        return c;
    }
    return cellOf(columns_[field], fields_[field].kind, row);
}

std::size_t MemTableSource::memoryBytes() const {
    return sizeof(*this) + rows_.memoryBytes() + columns_.capacity() * sizeof(CellColumn) +
           fields_.capacity() * sizeof(SourceField);
}

} // namespace kestros::reports
