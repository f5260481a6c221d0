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
// may be read from the preparing thread and the UI thread at once, as long as
// nobody changes what lies beneath it.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual std::size_t rowCount() const = 0;
    virtual std::size_t fieldCount() const = 0;
    virtual const SourceField& field(std::size_t index) const = 0;
    virtual CellValue cell(std::size_t row, std::size_t field) const = 0;

    // False once the data beneath was replaced, so that pages prepared from it
    // would no longer show what was prepared. Cells then read as NULL rather
    // than from rows that may no longer exist.
    virtual bool unchanged() const { return true; }

    // Field names match without regard to letter case, as Firebird's do.
    std::optional<std::size_t> findField(std::string_view name) const;
};

} // namespace kestros::reports
