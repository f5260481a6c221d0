#pragma once

#include "reports/data/ReportDataSource.h"

#include <vector>

namespace kestros::test {

// As many ledger rows as a test wants, made up from their number rather than
// stored, so a preparation can run long on little memory: the statement's five
// fields, HISTORICO always "Lançamento".
class SyntheticLedger final : public reports::ReportDataSource {
public:
    explicit SyntheticLedger(std::size_t rows);

    std::size_t rowCount() const override { return rows_; }
    std::size_t fieldCount() const override { return fields_.size(); }
    const reports::SourceField& field(std::size_t index) const override { return fields_[index]; }
    reports::CellValue cell(std::size_t row, std::size_t field) const override;

private:
    std::size_t rows_;
    std::vector<reports::SourceField> fields_;
};

} // namespace kestros::test
