#pragma once

#include "data/dataset/VisibleRows.h"
#include "data/format/WorkstationFormat.h"

#include <QString>

namespace kestros {

// The text a grid cell shows: dates in the workstation's short date, times in
// its long time, numbers with a display pattern such as "#,###,###,##0.00"
// in its separators, other numbers plainly, texts as stored, NULL as nothing.
class CellFormatter {
public:
    explicit CellFormatter(WorkstationFormat format = {}) : format_(std::move(format)) {}

    // The cell at a visible position of the column.
    QString text(const CellColumn& column, std::size_t position) const;
    const WorkstationFormat& format() const { return format_; }

private:
    std::string number(double v, const Field& field) const;

    WorkstationFormat format_;
};

} // namespace kestros
