// The image exports read back by Qt's image readers and libtiff's tiffinfo.
#include "ExportTestBase.h"

#include "reports/export/PageImageFiles.h"

#include <QImage>
#include <QImageReader>

#include <regex>

namespace kestros::test {
namespace {

using reports::ExportFormat;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Whether the band of the page where the title prints has ink in it: a blank
// page would pass every size check.
bool hasInk(const QImage& image, double fromY, double toY) {
    // The limits are fractions of the height, cut to whole rows: 0.03 to 0.06 of 1169 rows scans
    // rows 35 to 69. A grey below 100 of 255 counts as ink, so pale shading alone does not pass.
    for (int y = static_cast<int>(fromY * image.height()); y < static_cast<int>(toY * image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

class ImageExportTest : public ExportTestBase {};

TEST_F(ImageExportTest, TiffIsOneFileWithAPagePerReportPageAtTheChosenResolution) {
    reports::ExportOptions options;
    options.dotsPerInch = 100;
    const auto tiff = write(ExportFormat::Tiff, "extrato.tif", options);

    const ProgramRun info = runProgram(QStringLiteral("tiffinfo"), {q(tiff)});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const std::regex directory("TIFF Directory at offset");
    // tiffinfo prints this heading once per directory, and a multi-page TIFF holds one directory
    // per page, so the number of matches is the number of pages.
    EXPECT_EQ(std::distance(std::sregex_iterator(info.out.begin(), info.out.end(), directory), std::sregex_iterator()), 3);
    EXPECT_NE(info.out.find("Resolution: 100, 100 pixels/inch"), std::string::npos) << info.out;
    // TIFF counts pages from 0, so 2-3 is the last page of three.
    EXPECT_NE(info.out.find("Page Number: 2-3"), std::string::npos) << info.out;

    QImageReader reader(q(tiff));
    EXPECT_EQ(reader.imageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "page " << page + 1 << ": " << reader.errorString().toStdString();
        // 210 by 297 mm is 8.268 by 11.693 inches, which at 100 dpi rounds to 827 by 1169.
        EXPECT_EQ(image.size(), QSize(827, 1169)) << "A4 at 100 dpi";
        EXPECT_TRUE(hasInk(image, 0.03, 0.06)) << "the first band of page " << page + 1 << " is blank";
        reader.jumpToNextImage();
    }
}

struct PerPageCase {
    ExportFormat format;
    const char* suffix;
    // Qt's own name for the format, which can differ from the suffix: "jpeg" for a .jpg file.
    const char* readerFormat;
};

class PerPageImageTest : public ExportTestBase, public ::testing::WithParamInterface<PerPageCase> {};

TEST_P(PerPageImageTest, WritesOneNumberedFilePerPageOfTheRange) {
    const PerPageCase& c = GetParam();
    reports::ExportOptions options;
    options.dotsPerInch = 72;
    // Starting at 2 shows that files are numbered by the report's page, not by position in the
    // range: the first file written is extrato-2.
    options.pages = {2, 3};
    write(c.format, std::string("extrato.") + c.suffix, options);

    EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("extrato-1.") + c.suffix)));
    // The name asked for is only a pattern; no file may appear under it unnumbered.
    EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("extrato.") + c.suffix)));
    for (int page : {2, 3}) {
        const auto file = dir_ / ("extrato-" + std::to_string(page) + "." + c.suffix);
        QImageReader reader(q(file));
        EXPECT_EQ(reader.format().toStdString(), c.readerFormat);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << file << ": " << reader.errorString().toStdString();
        // 595.3 by 841.9 pixels before rounding, so the height goes up while the width goes down.
        EXPECT_EQ(image.size(), QSize(595, 842)) << "A4 at 72 dpi";
        EXPECT_TRUE(hasInk(image, 0.03, 0.06)) << "the page header of page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PerPageImageTest,
                         ::testing::Values(PerPageCase{ExportFormat::Jpeg, "jpg", "jpeg"},
                                           PerPageCase{ExportFormat::Bmp, "bmp", "bmp"}),
                         [](const auto& c) { return std::string(c.param.suffix); });

TEST(PageFileNameTest, NumbersPagesBeforeTheSuffixPaddedToTheLastPage) {
    using reports::pageFileName;
    // The width comes from the last page's digits: 9 needs no padding, 120 turns 7 into 007.
    EXPECT_EQ(pageFileName(QStringLiteral("/tmp/extrato.jpg"), 1, 9), QStringLiteral("/tmp/extrato-1.jpg"));
    EXPECT_EQ(pageFileName(QStringLiteral("/tmp/extrato.jpg"), 7, 120), QStringLiteral("/tmp/extrato-007.jpg"));
    // The dot in the folder "a.b" does not start a suffix, so the number goes at the very end.
    EXPECT_EQ(pageFileName(QStringLiteral("/tmp/a.b/extrato"), 12, 12), QStringLiteral("/tmp/a.b/extrato-12"));
    // Only the last dot starts the suffix; the earlier ones stay in the name. A last page of 40
    // gives two digits, hence 03.
    EXPECT_EQ(pageFileName(QStringLiteral("relatório.de.maio.bmp"), 3, 40), QStringLiteral("relatório.de.maio-03.bmp"));
}

} // namespace
} // namespace kestros::test
