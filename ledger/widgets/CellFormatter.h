#pragma once

#include "data/dataset/Field.h"
#include "data/format/WorkstationFormat.h"
#include "data/table/TableData.h"

#include <QString>

namespace kestros {

// The text a grid cell shows: dates in the workstation's short date, times in
// its long time, numbers with a display pattern such as "#,###,###,##0.00"
// in its separators, other numbers plainly, texts as stored, NULL as nothing.
class CellFormatter {
public:
    explicit CellFormatter(WorkstationFormat format = {}) : format_(std::move(format)) {}

    QString text(const ColumnData& column, std::size_t row, const Field& field) const;
    const WorkstationFormat& format() const { return format_; }

private:
    std::string number(double v, const Field& field) const;

    WorkstationFormat format_;
};

} // namespace kestros
