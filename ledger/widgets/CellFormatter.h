#pragma once

#include "data/dataset/Field.h"
#include "data/table/TableData.h"

#include <QLocale>
#include <QString>

namespace kestros {

// The text a grid cell shows: dates in the workstation's short date, times in
// its long time, numbers with a display pattern such as "#,###,###,##0.00"
// in its separators, other numbers plainly, texts as stored, NULL as nothing.
// The locale's formats are read once, not per cell.
class CellFormatter {
public:
    explicit CellFormatter(const QLocale& locale = QLocale());

    QString text(const ColumnData& column, std::size_t row, const Field& field) const;
    const QLocale& locale() const { return locale_; }
    const QString& dateFormat() const { return dateFormat_; }
    const QString& timeFormat() const { return timeFormat_; }

private:
    QString number(double v, const Field& field) const;

    QLocale locale_;
    QString dateFormat_;
    QString timeFormat_;
};

} // namespace kestros
