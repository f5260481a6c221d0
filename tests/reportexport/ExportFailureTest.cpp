// What every export does when it cannot or may not finish: it leaves no file
// behind and tells why in words a user reads.
#include "ExportTestBase.h"

#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"

#include <filesystem>

namespace kestros::test {
namespace {

using reports::ExportFormat;

// Answers "stop" after the first page.
class StopAfterFirstPage : public reports::ExportProgress {
public:
    // Returning false is the request to stop. The count is stored first, so the test can see how
    // far the export had got.
    bool pageWritten(std::size_t done, std::size_t) override {
        pages = done;
        return false;
    }
    // Stays at 0 if the exporter never reports. The test wants exactly 1, so it also fails when
    // another page is reported after the stop.
    std::size_t pages = 0;
};

class ExportFailureTest : public ExportTestBase, public ::testing::WithParamInterface<ExportFormat> {
protected:
    // Looks at the whole folder rather than the target name, so a temporary file left under
    // another name fails the test too.
    bool folderIsEmpty() const { return std::filesystem::is_empty(dir_.path()); }
    reports::ExportOptions optionsFor(const std::string& name) const {
        reports::ExportOptions options;
        options.fileName = QString::fromStdString((dir_ / name).string());
        options.dotsPerInch = 50;
        return options;
    }
};

TEST_P(ExportFailureTest, CancelledAfterThePageLeavesNoFile) {
    const reports::Exporter& e = exporter(GetParam());
    StopAfterFirstPage stop;
    const auto result =
        e.write(*report_, optionsFor("extrato." + e.fileSuffix().toStdString()), measurer_, &stop);
    // A stop by the user comes back as a result, while the failures in the tests below are thrown
    // as ExportError.
    EXPECT_EQ(result, reports::ExportResult::Cancelled);
    EXPECT_EQ(stop.pages, 1u);
    EXPECT_TRUE(folderIsEmpty());
}

TEST_P(ExportFailureTest, ARangeWithNoPageOfTheReportIsRefused) {
    const reports::Exporter& e = exporter(GetParam());
    reports::ExportOptions options = optionsFor("extrato." + e.fileSuffix().toStdString());
    // The sample report has three pages and page numbers start at 1, so 4 to 9 lies wholly past
    // its end. If the report grew to a fourth page, the range would match it and nothing would be
    // thrown.
    options.pages = {4, 9};
    EXPECT_THROW(e.write(*report_, options, measurer_), reports::ExportError);
    EXPECT_TRUE(folderIsEmpty());
}

TEST_P(ExportFailureTest, AFolderThatDoesNotExistIsNamedInTheError) {
    const reports::Exporter& e = exporter(GetParam());
    const reports::ExportOptions options = optionsFor("falta/extrato." + e.fileSuffix().toStdString());
    try {
        e.write(*report_, options, measurer_);
        FAIL() << "no error";
    } catch (const reports::ExportError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("falta/extrato"), std::string::npos) << what;
        EXPECT_EQ(what.find("No such file"), std::string::npos) << "the system's English: " << what;
    }
    // A "falta" folder made along the way would count as an entry, so this also checks that the
    // exporter does not create the missing folder.
    EXPECT_TRUE(folderIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ExportFailureTest,
                         ::testing::Values(ExportFormat::Text, ExportFormat::Html, ExportFormat::Spreadsheet,
                                           ExportFormat::Pdf, ExportFormat::Tiff, ExportFormat::Jpeg,
                                           ExportFormat::Bmp, ExportFormat::Rtf, ExportFormat::Xml),
                         [](const auto& c) {
                             // The format's numeric value serves as an index into the exporter
                             // list, so enum and list must keep the same order. The suffix ends
                             // the test's name, as in ".../pdf", and must therefore be unique and
                             // alphanumeric.
                             return reports::makeExporters()[static_cast<std::size_t>(c.param)]->fileSuffix().toStdString();
                         });

TEST(ExportersTest, TheNineFormatsComeInTheOrderThePreviewOffersThem) {
    const auto all = reports::makeExporters();
    std::vector<std::string> suffixes;
    for (const auto& e : all)
        suffixes.push_back(e->fileSuffix().toStdString());
    EXPECT_EQ(suffixes, (std::vector<std::string>{"txt", "html", "xlsx", "pdf", "tif", "jpg", "bmp", "rtf", "xml"}));
}

} // namespace
} // namespace kestros::test
