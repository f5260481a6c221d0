/*
 * Resolves field names to columns whose cells are read by visible position, either from the live
 * table or from rows kept apart from it. Whether data_ is set decides the source: unset, lookups
 * go to table_; set, they search the kept field list and read through order_. For an unknown name
 * in kept rows, column() throws where findColumn() returns nullopt.
 */
#include "data/dataset/VisibleRows.h"

#include "data/table/Errors.h"
#include "data/table/TextCollation.h"

#include <stdexcept>

namespace kestros {

const Field& CellColumn::field() const {
    // Null for a column of kept rows, whose constructor sets only def_ and cells_.
    if (!field_)
        throw std::logic_error("kept rows have no table fields");
    return *field_;
}

std::optional<std::string_view> CellColumn::text(std::size_t position) const {
    if (!isTextual(cells_->type()))
        throw DataSetError("O campo '" + (field_ ? field_->fieldName() : def_->name) + "' não é de texto");
    const std::size_t r = row(position);
    if (cells_->isNull(r))
        return std::nullopt;
    return cells_->textAt(r);
}

VisibleRows::VisibleRows(const MemTable& table) : table_(&table) {
    if (!table.isActive())
        throw DataSetError(kClosedDataSetMessage);
}

VisibleRows VisibleRows::kept(const MemTable& table) {
    VisibleRows rows;
    rows.data_ = table.sharedData();
    // For a closed table keptSize_ stays 0 and order_ stays null.
    if (table.isActive()) {
        rows.keptSize_ = table.recordCount();
        rows.order_ = table.sharedOrder();
    }
    return rows;
}

std::optional<std::size_t> VisibleRows::keptColumn(std::string_view fieldName) const {
    // The first match wins; its index serves both the field list and the columns.
    for (std::size_t c = 0; c < data_->fields.size(); ++c)
        if (textEquals(data_->fields[c].name, fieldName, true))
            return c;
    return std::nullopt;
}

CellColumn VisibleRows::column(std::string_view fieldName) const {
    if (!data_)
        return CellColumn(*table_, table_->fieldByName(fieldName));
    if (const auto c = keptColumn(fieldName))
        return keptCellColumn(*c);
    throw DataSetError("Campo '" + std::string(fieldName) + "' não encontrado");
}

CellColumn VisibleRows::column(const Field& field) const {
    // Kept rows go by name because the field's column index belongs to the table, whose fields may
    // have changed since.
    return data_ ? column(field.fieldName()) : CellColumn(*table_, field);
}

std::optional<CellColumn> VisibleRows::findColumn(std::string_view fieldName) const {
    if (data_) {
        if (const auto c = keptColumn(fieldName))
            return keptCellColumn(*c);
        return std::nullopt;
    }
    if (const Field* f = table_->findField(fieldName))
        return CellColumn(*table_, *f);
    return std::nullopt;
}

} // namespace kestros
