#pragma once

#include "data/dataset/VisibleRows.h"
#include "data/table/DataType.h"
#include "reports/data/ReportDataSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros {
class MemTable;
}

namespace kestros::reports {

// The visible rows of an in-memory table, as the grid shows them: its filter
// and sort in force, in their current order, read through the table's one
// typed reader (VisibleRows). The order is taken when the source is made (on
// the UI thread, which owns the table), so a later sort or filter does not
// reshuffle pages already prepared; the table's cursor is never touched.
//
// The table must stay alive while the source does. If it is loaded again or
// closed meanwhile, unchanged() turns false and cells read as NULL.
//
// Numbers the table does not hold but a window shows beside its fields (the
// ledger's running balance) come after the table's fields, each read by the
// row of the table's data() a position shows.
class MemTableSource final : public ReportDataSource {
public:
    struct ComputedNumber {
        std::string name;
        std::string displayFormat;
        std::function<std::optional<double>(std::size_t dataRow)> valueAt; // nullopt for NULL
    };

    explicit MemTableSource(const MemTable& table, std::vector<ComputedNumber> computed = {});
    static std::shared_ptr<MemTableSource> of(const MemTable& table) { return std::make_shared<MemTableSource>(table); }

    std::size_t rowCount() const override { return rowCount_; }
    std::size_t fieldCount() const override { return fields_.size(); }
    const SourceField& field(std::size_t index) const override { return fields_[index]; }
    CellValue cell(std::size_t row, std::size_t field) const override;
    bool unchanged() const override;

    std::size_t memoryBytes() const; // what the source adds to the table's own bytes

private:
    const MemTable& table_;
    std::optional<VisibleRows> rows_; // none for a closed table
    std::vector<SourceField> fields_;
    std::vector<DataType> types_;     // each field's column type, checked on every read
    std::vector<ComputedNumber> computed_; // fields from types_.size() on
    std::size_t rowCount_ = 0;
    std::size_t dataRows_ = 0;        // rows of the table's data when the order was taken
};

} // namespace kestros::reports
