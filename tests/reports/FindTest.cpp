// Finding text across the pages of a prepared statement.
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "reports/pages/TextFinder.h"

#include <gtest/gtest.h>

using namespace kestros;
using namespace kestros::reports;

namespace {

class Find : public ::testing::Test {
protected:
    void SetUp() override {
        f.load(test::numberedRows(120)); // rows 1-48 on page 1, 49-100 on page 2, 101-120 on page 3
        report = test::StatementRun{}.prepare(f.q);
        ASSERT_EQ(report->pageCount(), 3u);
    }

    std::string hitText(const FindHit& hit) const {
        // Offset and length count QString characters, not UTF-8 bytes, so the text is converted
        // before it is cut. In bytes, everything after an accented letter would be shifted.
        const QString text = QString::fromStdString(report->text(report->pageContent(hit.page), hit.item));
        return text.mid(hit.offset, hit.length).toStdString();
    }
    const std::string& objectOf(const FindHit& hit) const {
        const PageContent page = report->pageContent(hit.page);
        // The hit points to a band placed on the page, and that one holds the index of its
        // definition in the report, where the object names are.
        return report->bands()[page.bands[hit.item.instance].band].objects[hit.item.object].name;
    }

    test::LedgerQueryFixture f;
    std::shared_ptr<PreparedReport> report;
};

TEST_F(Find, NextWalksThePagesInReadingOrder) {
    // The query is in lower case and the pages say "Página", so by default case is ignored. Pages
    // are counted from 0 here, though they print from 1.
    const TextFinder finder(*report, QStringLiteral("página"));
    std::vector<std::size_t> pages;
    for (auto hit = finder.first(); hit; hit = finder.next(*hit)) {
        EXPECT_EQ(objectOf(*hit), "Memo11");
        EXPECT_EQ(hitText(*hit), "Página");
        pages.push_back(hit->page);
    }
    EXPECT_EQ(pages, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(Find, FindsARowOnItsPageAndWithinItsText) {
    const TextFinder finder(*report, QStringLiteral("ÇAMENTO 57"));
    const auto hit = finder.first();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->page, 1u);
    EXPECT_EQ(objectOf(*hit), "Memo7");
    // Three letters, "LAN", come before the match. Row 57 is index 56 among the rows and falls on
    // the second page, index 1. No other text holds this query, so the search ends after it.
    EXPECT_EQ(hit->offset, 3);
    EXPECT_EQ(report->rowOf(report->pageContent(1).bands[hit->item.instance], hit->item.row), 56u);
    EXPECT_FALSE(finder.next(*hit));
}

TEST_F(Find, SeveralHitsInOneTextComeOneByOne) {
    const TextFinder finder(*report, QStringLiteral("1"));
    auto hit = finder.first();
    ASSERT_TRUE(hit);
    // "Extrato de Kestros" and the subtitle "Período: 01/03/2024 até 31/03/2024 - …" come first.
    EXPECT_EQ(objectOf(*hit), "SubTitulo");
    // "Período: " takes nine characters, so the 0 of 01/03/2024 is at 9 and its 1 at 10. The
    // second date starts at 24, which puts its 1 at 25.
    EXPECT_EQ(hit->offset, 10);
    hit = finder.next(*hit);
    ASSERT_TRUE(hit);
    EXPECT_EQ(objectOf(*hit), "SubTitulo");
    EXPECT_EQ(hit->offset, 25);
}

TEST_F(Find, OptionsNarrowTheMatch) {
    struct Case {
        const char* query;
        FindOptions options;
        int hits;
    };
    // The first option makes case matter, the second asks for whole words. With both set,
    // "LANÇAMENTO 11" finds row 11 but not 110 to 119. An empty query must give no hit at all, not
    // one at each position.
    for (const Case& c : {Case{"lançamento 5", {false, false}, 11},   // 5 and 50-59
                          Case{"lançamento 5", {false, true}, 1},     // 5 alone
                          Case{"lançamento 5", {true, false}, 0},     // the rows say LANÇAMENTO
                          Case{"LANÇAMENTO 11", {true, true}, 1},
                          Case{"nada disso", {}, 0},
                          Case{"", {}, 0}}) {
        const TextFinder finder(*report, QString::fromUtf8(c.query), c.options);
        int hits = 0;
        for (auto hit = finder.first(); hit; hit = finder.next(*hit))
            ++hits;
        EXPECT_EQ(hits, c.hits) << c.query;
    }
}

TEST_F(Find, AHitLightsUpItsCharactersOnThePage) {
    const auto hit = TextFinder(*report, QStringLiteral("AMENTO 100")).first();
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->page, 1u);
    // The page stays in a named variable because the pointer found below refers to an element of
    // its text list.
    const test::ComposedPage page = test::composed(report, hit->page);
    const PlacedText* placed = nullptr;
    for (const PlacedText& t : page.items.texts)
        if (t.ref == hit->item)
            placed = &t;
    ASSERT_TRUE(placed);
    const QtTextMeasurer measurer;
    const QRectF r = textRangeRect(*report, *placed, hit->offset, hit->length, measurer);
    EXPECT_FALSE(r.isEmpty());
    // Half a unit of slack on each side allows for rounding in the text measurements.
    EXPECT_TRUE(placed->box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r));
    EXPECT_GT(r.left(), placed->lines.front().x); // after "LANÇ"
}

TEST_F(Find, StopsWhenAsked) {
    std::stop_source stop;
    // The stop is requested before the search begins. The word is on every page, so an empty
    // result can only come from the token.
    stop.request_stop();
    EXPECT_FALSE(TextFinder(*report, QStringLiteral("Página")).first(stop.get_token()));
}

} // namespace
