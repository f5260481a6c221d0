// The image exports read back by Qt's image readers and libtiff's tiffinfo.
#include "ExportTestBase.h"

#include "reports/engine/PageComposer.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/export/PageImage.h"
#include "reports/export/PageImageFiles.h"

#include <QImage>
#include <QImageReader>

#include <optional>
#include <regex>
#include <sstream>

namespace kestros::test {
namespace {

using reports::ExportFormat;

// These tests export a prepared statement report as TIFF, JPEG and BMP and check what other
// readers make of the files. The TIFF tests go two ways: tiffinfo's text is searched for tags and
// storage forms, and QImageReader decodes the pages so that their size and ink can be looked at.
// One test compares a stored page with the same page drawn in memory, dot for dot. The
// parameterised suites hold their expected results in the case tables, so a new compression or
// format is a new row there.
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Whether the band of the page where the title prints has ink in it: a blank
// page would pass every size check.
bool hasInk(const QImage& image, double fromY, double toY) {
    // The band is given in fractions of the height, so it holds at each resolution: 0.03 to 0.06
    // of 1169 rows is rows 35 to 69, and of 842 rows it is 25 to 49. A grey below 100 counts as
    // ink. The title fills used below do not pass for ink: (200, 220, 255) has a qGray of 218.
    for (int y = static_cast<int>(fromY * image.height()); y < static_cast<int>(toY * image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    // A null image has no rows and ends here too, which is why the callers assert on isNull first
    // and get the reader's own message.
    return false;
}

class ImageExportTest : public ExportTestBase {};

TEST_F(ImageExportTest, TiffIsOneFileWithAPagePerReportPageAtTheChosenResolution) {
    reports::ExportOptions options;
    // A4 is 210 × 297 mm, so 100 dots per inch gives 827 × 1169 dots, the size checked for each
    // page below.
    options.dotsPerInch = 100;
    const auto tiff = write(ExportFormat::Tiff, "extrato.tif", options);

    const ProgramRun info = runProgram(QStringLiteral("tiffinfo"), {q(tiff)});
    // The searches below need tiffinfo's output, so a failed run ends the test here.
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const std::regex directory("TIFF Directory at offset");
    // tiffinfo prints one such heading for each directory, and a TIFF page is a directory, so the
    // number of matches is the number of pages.
    EXPECT_EQ(std::distance(std::sregex_iterator(info.out.begin(), info.out.end(), directory), std::sregex_iterator()), 3);
    EXPECT_NE(info.out.find("Resolution: 100, 100 pixels/inch"), std::string::npos) << info.out;
    // TIFF counts the PageNumber tag from zero, so the last page of three is written 2-3.
    EXPECT_NE(info.out.find("Page Number: 2-3"), std::string::npos) << info.out;

    QImageReader reader(q(tiff));
    EXPECT_EQ(reader.imageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "page " << page + 1 << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(827, 1169)) << "A4 at 100 dpi";
        EXPECT_TRUE(hasInk(image, 0.03, 0.06)) << "the first band of page " << page + 1 << " is blank";
        // The reader has to be moved to the next directory by hand. After the third page there is
        // none left, and the loop ends anyway.
        reader.jumpToNextImage();
    }
}

// What tiffinfo says of each page: compression, bits and samples.
struct TiffPageForm {
    // The values a page starts with, an empty name and zeros, match none of the expected forms, so
    // a line that tiffinfo did not print shows up as a difference.
    std::string compression;
    int bits = 0;
    int samples = 0;
    friend bool operator==(const TiffPageForm&, const TiffPageForm&) = default;
};

// GoogleTest finds this operator when a comparison fails and prints, say, "LZW 8 bits × 3" instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const TiffPageForm& f) {
    return out << f.compression << " " << f.bits << " bits × " << f.samples;
}

// Reads tiffinfo's text line by line. A directory heading opens a new page, and the lines after it
// fill in the last page opened, so the result is in file order. Text before the first heading
// belongs to no page and is skipped.
std::vector<TiffPageForm> tiffPageForms(const std::filesystem::path& tiff) {
    const ProgramRun info = runProgram(QStringLiteral("tiffinfo"), {q(tiff)});
    // The function returns a value, so it cannot use ASSERT, which needs a void function. After a
    // failed run it goes on with whatever was printed.
    EXPECT_EQ(info.exitCode, 0) << info.err;
    std::vector<TiffPageForm> pages;
    std::istringstream lines(info.out);
    // The compression name is taken up to the end of the line, so it must equal the expected name
    // in full.
    const std::regex bits(R"(Bits/Sample: (\d+))"), samples(R"(Samples/Pixel: (\d+))"),
        compression(R"(Compression Scheme: (.+))");
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("TIFF Directory at offset") != std::string::npos)
            pages.emplace_back();
        else if (pages.empty())
            continue;
        else if (std::regex_search(line, m, bits))
            pages.back().bits = std::stoi(m[1]);
        else if (std::regex_search(line, m, samples))
            pages.back().samples = std::stoi(m[1]);
        else if (std::regex_search(line, m, compression))
            pages.back().compression = m[1];
    }
    return pages;
}

// Group 4 stores one bit for each dot, hence 1 × 1. The others keep 8 bits for each sample, with
// one sample for grey and three for colour.
const TiffPageForm kGroup4{"CCITT Group 4", 1, 1};
const TiffPageForm kLzwGrey{"LZW", 8, 1};
const TiffPageForm kLzwColour{"LZW", 8, 3};
const TiffPageForm kDeflateGrey{"AdobeDeflate", 8, 1};

struct TiffCompressionCase {
    const char* name;
    reports::TiffCompression compression;
    std::optional<reports::Rgb> titleFill; // the title prints on page 1 only
    // One entry for each page, in order. Its length is also the number of pages the test reads
    // back.
    std::vector<TiffPageForm> pages;
};

class TiffCompressionTest : public ExportTestBase, public ::testing::WithParamInterface<TiffCompressionCase> {};

// Each page is stored as its colours ask, or as the user chose.
TEST_P(TiffCompressionTest, EachPageIsStoredAsItsColoursOrTheChoiceSay) {
    const TiffCompressionCase& c = GetParam();
    StatementRun run = statementOver(*table_);
    // The fill goes into the layout before prepareReport runs, because the pages are prepared from
    // that layout. The layout must hold an object named Memo1, since the result is used without a
    // check.
    reports::findTextObject(run.layout, "Memo1")->fill = c.titleFill;
    report_ = reports::prepareReport(run.layout, run.sources, fixtureContext());
    reports::ExportOptions options;
    options.dotsPerInch = 72;
    options.tiffCompression = c.compression;
    const auto tiff = write(ExportFormat::Tiff, "extrato.tif", options);

    EXPECT_EQ(tiffPageForms(tiff), c.pages);
    QImageReader reader(q(tiff));
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "page " << page + 1 << ": " << reader.errorString().toStdString();
        EXPECT_TRUE(hasInk(image, 0.03, 0.06)) << "the first band of page " << page + 1 << " is blank";
        reader.jumpToNextImage();
    }
}

// Automatic chooses page by page. A fill of (200, 220, 255) makes page 1 LZW with three samples, a
// fill of equal channels makes it LZW with one, and pages 2 and 3, which have no title, stay in
// Group 4. A named compression holds for all pages: Group 4 drops even the colour, while Deflate
// and LZW keep 8 bits on pages that are only black and white.
INSTANTIATE_TEST_SUITE_P(
    Compressions, TiffCompressionTest,
    ::testing::Values(
        TiffCompressionCase{"black_and_white_pages_in_group_4", reports::TiffCompression::Automatic, std::nullopt,
                            {kGroup4, kGroup4, kGroup4}},
        TiffCompressionCase{"a_page_in_colour_in_lzw", reports::TiffCompression::Automatic,
                            reports::Rgb{200, 220, 255}, {kLzwColour, kGroup4, kGroup4}},
        TiffCompressionCase{"a_page_in_grey_in_lzw", reports::TiffCompression::Automatic, reports::Rgb{220, 220, 220},
                            {kLzwGrey, kGroup4, kGroup4}},
        TiffCompressionCase{"group_4_for_every_page", reports::TiffCompression::Group4, reports::Rgb{200, 220, 255},
                            {kGroup4, kGroup4, kGroup4}},
        TiffCompressionCase{"deflate_keeps_the_greys", reports::TiffCompression::Deflate, std::nullopt,
                            {kDeflateGrey, kDeflateGrey, kDeflateGrey}},
        TiffCompressionCase{"lzw_keeps_the_colours", reports::TiffCompression::Lzw, reports::Rgb{200, 220, 255},
                            {kLzwColour, kLzwGrey, kLzwGrey}}),
    [](const auto& c) { return std::string(c.param.name); });

// A Group 4 page holds, dot for dot, the page as drawn, its darker half
// inked: a bit put in the wrong place would show here.
TEST_F(ImageExportTest, AGroup4PageIsTheDrawnPageInBlackAndWhite) {
    reports::ExportOptions options;
    options.dotsPerInch = 100;
    // Page ranges count from one and pageImage counts from zero, so {2, 2} here and the index 1
    // below are the same page.
    options.pages = {2, 2};
    QImageReader reader(q(write(ExportFormat::Tiff, "pagina.tif", options)));
    const QImage stored = reader.read().convertToFormat(QImage::Format_Grayscale8);
    const QImage drawn = reports::pageImage(*report_, 1, 100, measurer_, QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(stored.size(), drawn.size());
    long ink = 0, differ = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        const uchar* s = stored.constScanLine(y);
        // In this 32-bit format each pixel is one QRgb, so a scan line can be read as an array of
        // them.
        const auto* d = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            // Green stands for the brightness, which is exact where the three channels are equal.
            // A value of 127 is ink and 128 is paper, the same split as on the stored side.
            const bool inked = qGreen(d[x]) < 128;
            ink += inked;
            differ += inked != (s[x] < 128);
        }
    }
    // Two blank pages would agree on every dot, so the page must also have ink: 10,000 of its
    // 966,763 dots is about one in a hundred.
    EXPECT_GT(ink, 10000) << "a page of text";
    EXPECT_EQ(differ, 0);
}

// The suffix goes into the file name, and readerFormat is the name Qt gives the format. They
// differ for JPEG: "jpg" and "jpeg".
struct PerPageCase {
    ExportFormat format;
    const char* suffix;
    const char* readerFormat;
};

class PerPageImageTest : public ExportTestBase, public ::testing::WithParamInterface<PerPageCase> {};

TEST_P(PerPageImageTest, WritesOneNumberedFilePerPageOfTheRange) {
    const PerPageCase& c = GetParam();
    reports::ExportOptions options;
    options.dotsPerInch = 72;
    options.pages = {2, 3};
    write(c.format, std::string("extrato.") + c.suffix, options);

    // Files carry the page's number in the report, not its place in the range: pages 2 to 3 give
    // extrato-2 and extrato-3. The name that was asked for, without a number, is not written
    // either.
    EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("extrato-1.") + c.suffix)));
    EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("extrato.") + c.suffix)));
    for (int page : {2, 3}) {
        const auto file = dir_ / ("extrato-" + std::to_string(page) + "." + c.suffix);
        QImageReader reader(q(file));
        EXPECT_EQ(reader.format().toStdString(), c.readerFormat);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << file << ": " << reader.errorString().toStdString();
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
    EXPECT_EQ(pageFileName(QStringLiteral("/tmp/extrato.jpg"), 1, 9), QStringLiteral("/tmp/extrato-1.jpg"));
    // The last page sets the width: 120 has three digits, so 7 becomes 007.
    EXPECT_EQ(pageFileName(QStringLiteral("/tmp/extrato.jpg"), 7, 120), QStringLiteral("/tmp/extrato-007.jpg"));
    // The dot in the folder's name does not start a suffix, so the number goes at the very end.
    EXPECT_EQ(pageFileName(QStringLiteral("/tmp/a.b/extrato"), 12, 12), QStringLiteral("/tmp/a.b/extrato-12"));
    // Only the last dot starts the suffix; the earlier ones stay part of the name.
    EXPECT_EQ(pageFileName(QStringLiteral("relatório.de.maio.bmp"), 3, 40), QStringLiteral("relatório.de.maio-03.bmp"));
}

} // namespace
} // namespace kestros::test
