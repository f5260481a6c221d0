/*
 * Gives each export test its own statement report, temporary folder and set of exporters. The
 * constructor builds the rows and prepares the report from them. A test then calls write, which
 * finds the exporter for a format, exports into the folder and returns the path to open with an
 * outside reader.
 */
#pragma once

#include "ExternalReaders.h"
#include "StatementFixture.h"
#include "support/TempDir.h"

#include "reports/engine/QtTextMeasurer.h"
#include "reports/export/Exporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kestros::test {

// A statement of 120 rows, three pages: 48 rows under the title, 52, then 20
// and the summary.
class ExportTestBase : public ::testing::Test {
protected:
    static constexpr int kRows = 120;

    ExportTestBase() : table_(statementRows(kRows)), report_(preparedStatement(*table_)) {}

    const reports::Exporter& exporter(reports::ExportFormat format) const {
        for (const auto& e : exporters_)
            if (e->format() == format)
                return *e;
        throw std::runtime_error("no exporter of that format");
    }

    // For formats that write one file per page, the returned path is only the base name:
    // "extrato.jpg" yields "extrato-2.jpg" and so on.
    std::filesystem::path write(reports::ExportFormat format, const std::string& name,
                                reports::ExportOptions options = {}) {
        const std::filesystem::path file = dir_ / name;
        options.fileName = QString::fromStdString(file.string());
        if (options.title.isEmpty())
            options.title = QStringLiteral("Extrato");
        const reports::ExportResult result = exporter(format).write(*report_, options, measurer_);
        EXPECT_EQ(result, reports::ExportResult::Written);
        return file;
    }

    TempDir dir_;
    // Must stay declared before report_: members are initialised in this order, and report_ is
    // prepared from *table_.
    std::unique_ptr<MemTable> table_;
    std::shared_ptr<reports::PreparedReport> report_;
    reports::QtTextMeasurer measurer_;
    std::vector<std::unique_ptr<reports::Exporter>> exporters_ = reports::makeExporters();
};

} // namespace kestros::test
