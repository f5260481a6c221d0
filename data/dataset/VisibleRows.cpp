#include "data/dataset/VisibleRows.h"

#include "data/table/Errors.h"

namespace kestros {

std::optional<std::string_view> CellColumn::text(std::size_t position) const {
    if (!isTextual(cells_->type()))
        throw DataSetError("O campo '" + field_->fieldName() + "' não é de texto");
    const std::size_t r = row(position);
    if (cells_->isNull(r))
        return std::nullopt;
    return cells_->textAt(r);
}

VisibleRows::VisibleRows(const MemTable& table) : table_(table) {
    if (!table.isActive())
        throw DataSetError(kClosedDataSetMessage);
}

CellColumn VisibleRows::column(std::string_view fieldName) const { return CellColumn(table_, table_.fieldByName(fieldName)); }

std::optional<CellColumn> VisibleRows::findColumn(std::string_view fieldName) const {
    if (const Field* f = table_.findField(fieldName))
        return CellColumn(table_, *f);
    return std::nullopt;
}

} // namespace kestros
