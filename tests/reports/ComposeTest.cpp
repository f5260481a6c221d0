// Placing a band's objects on a page: anchors, widths that follow the text,
// frames and lines, page numbers. Metrics are fixed: at size 10 a character is
// 5 wide.
#include "LedgerFixture.h"

#include "reports/data/MemTableSource.h"
#include "reports/engine/PageComposer.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/model/Units.h"

#include <gtest/gtest.h>

using namespace kestros;
using namespace kestros::reports;

namespace {

// With autoWidth the box's own width does not count, so callers pass 0 for it.
TextObject text(const char* name, Box box, const char* content, BandAnchor anchor = BandAnchor::None,
                bool autoWidth = false) {
    TextObject t;
    t.name = name;
    t.box = box;
    t.text = content;
    t.anchor = anchor;
    t.autoWidth = autoWidth;
    return t;
}

// A header band 200 wide, 10 in from the margin; a data band; a footer.
Report layout() {
    // The positions the tests expect are worked out from these numbers, so a change here has to be
    // followed there.
    Report r;
    r.page.margins = {10, 10, 10, 10};
    r.defaultFont.size = 10;
    Band header{BandKind::PageHeader, "Header", 40, 10, 200, "", {}};
    header.objects.emplace_back(text("Centred", {0, 0, 0, 20}, "abcd", BandAnchor::Center, true));
    header.objects.emplace_back(text("Right", {0, 0, 50, 20}, "x", BandAnchor::Right));
    // The box's left of 5 and width of 10 are there to be overridden: the Width anchor has to
    // stretch the text over the whole band.
    TextObject wide = text("Wide", {5, 20, 10, 20}, "", BandAnchor::Width);
    wide.frame = Frame{};
    wide.frame->bottom = FrameLine{true, 2, Rgb{1, 2, 3}};
    header.objects.emplace_back(wide);
    header.objects.emplace_back(LineObject{"Slant", Box{10, 0, 30, 40}, BandAnchor::None, 0.5, Rgb{}});
    r.bands.push_back(header);
    // The height of 400 lets only two rows fit on a page, which gives the two pages the tests
    // count on.
    Band data{BandKind::MasterData, "Data", 400, 0, std::nullopt, "QryReport", {}};
    data.objects.emplace_back(text("Lote", {0, 0, 100, 20}, "[QryReport.\"LOTE\"]"));
    r.bands.push_back(data);
    Band footer{BandKind::PageFooter, "Footer", 20, 0, std::nullopt, "", {}};
    footer.objects.emplace_back(
        text("Pages", {0, 0, 0, 20}, "Página [Page#] de [TotalPages#]", BandAnchor::Right, true));
    r.bands.push_back(footer);
    return r;
}

class Compose : public ::testing::Test {
protected:
    void SetUp() override {
        f.load(test::numberedRows(3)); // two rows a page: three rows make two pages
        DataSources sources;
        sources.add("QryReport", MemTableSource::of(f.q));
        report = prepareReport(layout(), sources, PrepareContext{});
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // second page.
        ASSERT_EQ(report->pageCount(), 2u);
        page = composePage(*report, 0, measurer);
    }

    // A placed text does not carry its name, so the name is looked up in the template object it
    // came from. The first match on page 1 is returned, and an unknown name throws, which fails
    // the test.
    const PlacedText& placed(const char* name) const {
        for (const PlacedText& t : page.texts)
            if (report->object(t.bandTemplate, t.ref.object).name == name)
                return t;
        throw std::runtime_error(name);
    }

    test::LedgerQueryFixture f;
    FixedTextMeasurer measurer;
    std::shared_ptr<PreparedReport> report;
    PageItems page;
};

// The layout's margins are in millimetres, while placed boxes are in report units.
const double kMargin = mmToUnits(10);

TEST_F(Compose, AnchorsPlaceObjectsAcrossTheirBand) {
    const double bandLeft = kMargin + 10;
    // Four characters of 5 plus 4 of padding make 24, so the text starts (200 - 24) / 2 = 88 into
    // the band.
    EXPECT_DOUBLE_EQ(placed("Centred").box.left(), bandLeft + (200 - 24) / 2.0); // 4 characters plus padding
    EXPECT_DOUBLE_EQ(placed("Centred").box.width(), 24);
    // The box keeps its width of 50 and ends at the band's right edge: 200 - 50 = 150.
    EXPECT_DOUBLE_EQ(placed("Right").box.left(), bandLeft + 150);
    EXPECT_DOUBLE_EQ(placed("Wide").box.left(), bandLeft);
    EXPECT_DOUBLE_EQ(placed("Wide").box.width(), 200);
    EXPECT_DOUBLE_EQ(placed("Wide").box.top(), kMargin + 20);
}

TEST_F(Compose, FramesAndLinesBecomeLines) {
    const QRectF wide = placed("Wide").box;
    ASSERT_EQ(page.lines.size(), 2u);
    const PlacedLine& slant = page.lines[1]; // objects in order: the frame of "Wide" comes first
    // The band's left of 10 and the line's own 10 add up to 20. The line runs from the top left of
    // its box to the bottom right, 30 across and 40 down.
    EXPECT_EQ(slant.from, QPointF(kMargin + 20, kMargin));
    EXPECT_EQ(slant.to, QPointF(kMargin + 50, kMargin + 40));
    EXPECT_DOUBLE_EQ(slant.width, 0.5);
    const PlacedLine& bottom = page.lines[0];
    EXPECT_EQ(bottom.from, wide.bottomLeft());
    EXPECT_EQ(bottom.to, wide.bottomRight());
    EXPECT_DOUBLE_EQ(bottom.width, 2);
    EXPECT_EQ(bottom.colour, (Rgb{1, 2, 3}));
}

TEST_F(Compose, PageNumbersKnowTheTotal) {
    EXPECT_EQ(placed("Pages").text.toStdString(), "Página 1 de 2");
    const PageItems second = composePage(*report, 1, measurer);
    ASSERT_FALSE(second.texts.empty());
    // The footer is the last band placed, so its text is the last on the page.
    EXPECT_EQ(second.texts.back().text.toStdString(), "Página 2 de 2");
    const double bandRight = kMargin + report->page().printableWidth();
    EXPECT_DOUBLE_EQ(second.texts.back().box.right(), bandRight);
    // The text has 13 characters, the accented letter counting as one, so the width is 13 * 5 + 4
    // = 69. The box still ends at the band's right edge, so it is the left side that moves with
    // the text.
    EXPECT_DOUBLE_EQ(second.texts.back().box.width(), 13 * 5 + 4);
}

TEST_F(Compose, BandsNameTheirRows) {
    std::vector<std::uint32_t> rows;
    for (const PlacedBand& b : page.bands)
        if (b.kind == BandKind::MasterData) {
            rows.push_back(b.row);
            // Has to hold before firstText is used as an index into the page's texts.
            ASSERT_EQ(b.textCount, 1u);
            // Band rows count from 0, so row 0 shows 1001 and row 1 shows 1002.
            EXPECT_EQ(page.texts[b.firstText].text.toStdString(), std::to_string(1001 + b.row));
        }
    // The third row belongs to the second page and must not turn up here.
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(page.paperSize, QSizeF(mmToUnits(210), mmToUnits(297)));
}

} // namespace
