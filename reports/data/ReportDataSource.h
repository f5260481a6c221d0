#pragma once

#include "reports/data/CellValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestros::reports {

struct SourceField {
    std::string name;
    CellKind kind = CellKind::Text;  // what its cells hold when not NULL
    std::string displayFormat;       // the field's own, as windows show it ("#,###,###,##0.00"); may be empty
};

// The rows a report prints under one alias, in the order they print. Rows are
// counted from 0 in that order. Reading never moves anything: a data source
// may be read from the preparing thread, an export's thread and the UI thread
// at once. What it reads does not change under it: a source holds its rows
// (an in-memory table's source keeps the rows and order it was made from).
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual std::size_t rowCount() const = 0;
    virtual std::size_t fieldCount() const = 0;
    virtual const SourceField& field(std::size_t index) const = 0;
    virtual CellValue cell(std::size_t row, std::size_t field) const = 0;

    // Field names match without regard to letter case, as Firebird's do.
    std::optional<std::size_t> findField(std::string_view name) const;
};

} // namespace kestros::reports
