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
// typed reader (VisibleRows). The source is made on the UI thread, which owns
// the table, and keeps the table's rows and their order as they were then
// (VisibleRows::kept): a later sort, filter, load or close changes nothing it
// reads, so pages prepared from it, and exports written from those pages on a
// worker thread, print the rows they were made from, whole. The table's cursor
// is never touched, and the source does not need the table to outlive it.
//
// Numbers the table does not hold but a window shows beside its fields (the
// ledger's running balance) come after the table's fields, each read by the
// row of the kept data a position shows; what they read must be held by the
// function itself, as it is called from worker threads.
class MemTableSource final : public ReportDataSource {
public:
    struct ComputedNumber {
        std::string name;
        std::string displayFormat;
        std::function<std::optional<double>(std::size_t dataRow)> valueAt; // nullopt for NULL
    };

    explicit MemTableSource(const MemTable& table, std::vector<ComputedNumber> computed = {});
    static std::shared_ptr<MemTableSource> of(const MemTable& table) { return std::make_shared<MemTableSource>(table); }

    std::size_t rowCount() const override { return rows_.size(); }
    std::size_t fieldCount() const override { return fields_.size(); }
    const SourceField& field(std::size_t index) const override { return fields_[index]; }
    CellValue cell(std::size_t row, std::size_t field) const override;

    std::size_t memoryBytes() const; // what the source adds to the table's own bytes

private:
    VisibleRows rows_;
    std::vector<SourceField> fields_;
    std::vector<CellColumn> columns_; // one per field, reading rows_
    std::vector<ComputedNumber> computed_; // fields from columns_.size() on
};

} // namespace kestros::reports
