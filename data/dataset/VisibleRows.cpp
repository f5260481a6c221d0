/*
 * Reads a table's visible rows by position, outside its cursor. VisibleRows refuses a closed
 * table, then hands out CellColumn readers by field name; kept() also fixes the row count and,
 * where needed, copies the order.
 */
#include "data/dataset/VisibleRows.h"

#include "data/table/Errors.h"

namespace kestros {

// The type is checked before NULL, so a column that is not textual throws even where the cell is
// NULL.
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

VisibleRows VisibleRows::kept(const MemTable& table) {
    VisibleRows rows(table);
    const std::size_t count = table.recordCount();
    rows.keptSize_ = count;
    if (count == table.data().rowCount) {
        bool stored = true;
        for (std::size_t p = 0; p < count && stored; ++p)
            stored = table.dataRowAt(p) == p;
        if (stored)
            return rows;
    }
    // Sorted or filtered rows are copied: positions reading data rows 2, 0, 1 give {2, 0, 1}.
    auto order = std::make_shared<std::vector<std::uint32_t>>(count);
    for (std::size_t p = 0; p < count; ++p)
        (*order)[p] = static_cast<std::uint32_t>(table.dataRowAt(p));
    rows.order_ = std::move(order);
    return rows;
}

CellColumn VisibleRows::column(std::string_view fieldName) const { return column(table_.fieldByName(fieldName)); }

std::optional<CellColumn> VisibleRows::findColumn(std::string_view fieldName) const {
    if (const Field* f = table_.findField(fieldName))
        return column(*f);
    return std::nullopt;
}

} // namespace kestros
