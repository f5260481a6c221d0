// The statement's layout as it ships, object by object.
#include "reports/model/Units.h"
#include "reports/statement/StatementLayout.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestros::reports;

namespace {

// Checks the statement's built layout against numbers and texts written out here: the page, the
// bands, the styles, one parameterised case per object, and last the variant with the centre
// column. The plain layout is built once, on first use, and shared as const, so pointers that
// findObject returns into it stay good from call to call. Paper and margins are in millimetres,
// everything else in layout units. The object cases do not compare frames, line widths or the
// number of objects, which therefore have tests of their own.
const Report& statement() {
    static const Report r = statementLayout();
    return r;
}

TEST(StatementLayout, PageIsA4PortraitWithTenMillimetreMargins) {
    const PageSetup& p = statement().page;
    EXPECT_EQ(p.name, "Page1");
    EXPECT_EQ(p.paper, PaperSize::A4);
    EXPECT_EQ(p.orientation, Orientation::Portrait);
    EXPECT_DOUBLE_EQ(p.paperWidthMm(), 210);
    EXPECT_DOUBLE_EQ(p.paperHeightMm(), 297);
    EXPECT_EQ(p.margins, (MarginsMm{10, 10, 10, 10}));
    // The side margins take 20 of the 210 mm; the remaining 190 mm, at 96 units to an inch of 25.4
    // mm, are 718.1102 units. The object boxes further down use the rounded 718.11.
    EXPECT_NEAR(p.printableWidth(), 718.11, 0.005);
}

TEST(StatementLayout, BandsInDesignOrder) {
    struct B {
        BandKind kind;
        const char* name;
        double height;
        const char* alias;
    };
    const B expected[] = {
        {BandKind::ReportTitle, "ReportTitle1", 75.59, ""},  {BandKind::PageHeader, "PageHeader1", 22.68, ""},
        {BandKind::MasterData, "MasterData1", 18.90, "DBKestros"}, {BandKind::ReportSummary, "ReportSummary1", 68.03, ""},
        {BandKind::PageFooter, "PageFooter1", 26.46, ""},
    };
    // Has to end the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(statement().bands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Band& b = statement().bands[i];
        EXPECT_EQ(b.kind, expected[i].kind) << i;
        EXPECT_EQ(b.name, expected[i].name);
        EXPECT_DOUBLE_EQ(b.height, expected[i].height) << b.name;
        EXPECT_EQ(b.dataAlias, expected[i].alias) << b.name;
        EXPECT_FALSE(b.width) << b.name;
    }
}

// Styles are found by name, so their order is free; equal counts and six distinct names found
// leave no room for a seventh.
TEST(StatementLayout, NamedStyles) {
    struct S {
        const char* name;
        double size;
        bool bold;
        bool bottom;
        bool top;
        double lineWidth;
    };
    const S expected[] = {{"Title", 16, true, false, false, 1},       {"Header", 13, true, false, false, 1},
                          {"Group header", 13, false, true, false, 1}, {"Data", 13, false, false, false, 1},
                          {"Group footer", 13, false, false, true, 1}, {"Header line", 13, false, true, false, 2}};
    ASSERT_EQ(statement().styles.size(), std::size(expected));
    for (const S& e : expected) {
        const TextStyle* s = findStyle(statement(), e.name);
        ASSERT_TRUE(s) << e.name;
        EXPECT_EQ(s->font.family, "Arial") << e.name;
        EXPECT_DOUBLE_EQ(s->font.size, e.size) << e.name;
        EXPECT_EQ(s->font.bold, e.bold) << e.name;
        EXPECT_EQ(s->font.colour, Rgb{}) << e.name;
        EXPECT_FALSE(s->fill) << e.name;
        EXPECT_EQ(s->frame.bottom.visible, e.bottom) << e.name;
        EXPECT_EQ(s->frame.top.visible, e.top) << e.name;
        EXPECT_FALSE(s->frame.left.visible || s->frame.right.visible) << e.name;
        // The width is compared only where a line shows: at the bottom for Group header (1) and
        // Header line (2), at the top for Group footer (1). The other rows' lineWidth is not read.
        if (e.bottom || e.top) {
            EXPECT_DOUBLE_EQ(e.bottom ? s->frame.bottom.width : s->frame.top.width, e.lineWidth) << e.name;
        }
    }
}

struct Expected {
    const char* band;
    const char* name;
    double left, top, width, height;
    BandAnchor anchor;
    bool autoWidth;
    const char* style;
    HAlign align;
    VAlign valign;
    const char* text;
    const char* format; // a number format, or ""
    // GoogleTest finds this by argument-dependent lookup and names the object in a failing case
    // instead of dumping the struct's bytes.
    friend void PrintTo(const Expected& c, std::ostream* os) { *os << c.name; }
};

class StatementObjects : public ::testing::TestWithParam<Expected> {};

TEST_P(StatementObjects, StandAsDesigned) {
    const Expected& e = GetParam();
    const ReportObject* o = findObject(statement(), e.name);
    ASSERT_TRUE(o);
    // Looks for the owning band by address, not by name: findObject points into the shared report
    // and this loop walks the same one. In a copy of the layout no address would match.
    const Band* band = nullptr;
    for (const Band& b : statement().bands)
        for (const ReportObject& x : b.objects)
            if (&x == o)
                band = &b;
    EXPECT_EQ(band->name, e.band);
    const Box& box = objectBox(*o);
    EXPECT_DOUBLE_EQ(box.left, e.left);
    EXPECT_DOUBLE_EQ(box.top, e.top);
    if (!e.autoWidth) {
        EXPECT_DOUBLE_EQ(box.width, e.width);
    }
    EXPECT_DOUBLE_EQ(box.height, e.height);
    EXPECT_EQ(objectAnchor(*o), e.anchor);
    const auto* t = std::get_if<TextObject>(o);
    // A line ends here, with its text fields not compared. The marker catches a row that describes
    // a text where the layout has a line; the opposite mistake fails at the style comparison
    // below.
    if (!t) {
        EXPECT_STREQ(e.style, "(line)");
        return;
    }
    EXPECT_EQ(t->autoWidth, e.autoWidth);
    EXPECT_EQ(t->style, e.style);
    EXPECT_FALSE(t->font);
    EXPECT_EQ(t->hAlign, e.align);
    EXPECT_EQ(t->vAlign, e.valign);
    EXPECT_EQ(t->text, e.text);
    // An empty string stands for the default format. "%2.2n" means a Number format with that
    // pattern and both trailing characters zero, so a layout that set either character would fail.
    const DisplayFormat format = *e.format ? DisplayFormat{FormatKind::Number, e.format, '\0', '\0'} : DisplayFormat{};
    EXPECT_EQ(t->format, format);
}

constexpr double kBand = 718.11;
using A = BandAnchor;
using H = HAlign;
using V = VAlign;

// Columns must keep clear of each other: Memo7 ends at 440.93 before Memo17 at 448, Memo17 at
// 525.39 before Memo16 at 528, Memo16 at 621.39 before Memo8 at 624.72, which ends with the band
// at 718.11. An auto-width object's width, as Memo10's 0, is not compared.
INSTANTIATE_TEST_SUITE_P(
    Objects, StatementObjects,
    ::testing::Values(
        Expected{"ReportTitle1", "Memo1", 0, 0, kBand, 22.68, A::Width, false, "Title", H::Center, V::Center,
                 "Extrato de Kestros", ""},
        Expected{"ReportTitle1", "SubTitulo", 0, 22.68, kBand, 49.13, A::Width, false, "Title", H::Center, V::Center,
                 "", ""},
        Expected{"PageHeader1", "Memo2", 0, 0, kBand, 22.68, A::None, false, "Header line", H::Left, V::Top, "", ""},
        Expected{"PageHeader1", "Memo3", 0, 0, 68.71, 22.68, A::None, false, "Header", H::Left, V::Top, "Data", ""},
        Expected{"PageHeader1", "Memo4", 68.71, 0, 370.24, 22.68, A::None, false, "Header", H::Left, V::Top,
                 "Histórico", ""},
        Expected{"PageHeader1", "Memo14", 464.00, 0, 58.24, 22.68, A::None, false, "Header", H::Left, V::Top,
                 "Carreg.", ""},
        Expected{"PageHeader1", "Memo15", 562.00, 0, 58.24, 22.68, A::None, false, "Header", H::Left, V::Top, "Venda",
                 ""},
        Expected{"PageHeader1", "Memo5", 646.95, 0, 71.16, 22.68, A::None, false, "Header", H::Left, V::Top, "Valor",
                 ""},
        Expected{"MasterData1", "Memo6", 0, 0, 68.71, 18.90, A::None, false, "Data", H::Left, V::Top,
                 "[DBKestros.\"DATA\"]", ""},
        Expected{"MasterData1", "Memo7", 68.71, 0, 372.22, 18.90, A::None, false, "Data", H::Left, V::Top,
                 "[DBKestros.\"HISTORICO\"]", ""},
        Expected{"MasterData1", "Memo17", 448.00, 0, 77.39, 18.90, A::None, false, "Data", H::Right, V::Top,
                 "[DBKestros.\"LOTE\"]", ""},
        Expected{"MasterData1", "Memo16", 528.00, 0, 93.39, 18.90, A::None, false, "Data", H::Right, V::Top,
                 "[DBKestros.\"VENDA\"]", "%2.2n"},
        Expected{"MasterData1", "Memo8", 624.72, 0, 93.39, 18.90, A::None, false, "Data", H::Right, V::Top,
                 "[DBKestros.\"VALOR\"]", "%2.2n"},
        Expected{"ReportSummary1", "Line1", 0, 0, kBand, 0, A::None, false, "(line)", H::Left, V::Top, "", ""},
        Expected{"ReportSummary1", "Memo18", 4.00, 4.00, 290.38, 18.90, A::None, false, "Header", H::Left, V::Top,
                 "Venda/Saldo Período/Kestro:", ""},
        Expected{"ReportSummary1", "MIndices", 299.05, 4.16, 410.89, 18.90, A::None, false, "Header", H::Left,
                 V::Top, "", "%2.2n"},
        Expected{"ReportSummary1", "Memo22", 4.87, 34.24, 83.17, 18.90, A::None, false, "Header", H::Left, V::Top,
                 "Saldo Geral:", ""},
        Expected{"ReportSummary1", "MSaldo", 93.13, 34.39, 200.99, 18.90, A::None, false, "Header", H::Left, V::Top,
                 "", "%2.2n"},
        Expected{"PageFooter1", "Memo9", 0, 0, kBand, 0, A::Width, false, "", H::Left, V::Top, "", ""},
        Expected{"PageFooter1", "Memo10", 0, 1.00, 0, 22.68, A::None, true, "", H::Left, V::Top, "[Date] [Time]", ""},
        Expected{"PageFooter1", "MCodigo", 190, 1.00, 340, 22.68, A::None, false, "", H::Center, V::Top,
                 "Código de verificação:", ""},
        Expected{"PageFooter1", "Memo11", 578.27, 1.00, 139.84, 22.68, A::Right, false, "", H::Right, V::Top,
                 "Página [Page#]", ""}),
    kestros::test::CaseName());

// Memo9 has neither text nor height, so its top frame is all it can show, and the object cases
// would not notice if that frame were lost.
TEST(StatementLayout, FooterLineIsTwoUnitsAlongTheTop) {
    const auto& memo9 = std::get<TextObject>(*findObject(statement(), "Memo9"));
    ASSERT_TRUE(memo9.frame);
    EXPECT_TRUE(memo9.frame->top.visible);
    EXPECT_DOUBLE_EQ(memo9.frame->top.width, 2);
    EXPECT_FALSE(memo9.frame->bottom.visible || memo9.frame->left.visible || memo9.frame->right.visible);
    const auto& line1 = std::get<LineObject>(*findObject(statement(), "Line1"));
    EXPECT_DOUBLE_EQ(line1.lineWidth, 1);
}

TEST(StatementLayout, FooterRightEdgeMeetsTheBand) {
    const auto& memo11 = std::get<TextObject>(*findObject(statement(), "Memo11"));
    EXPECT_NEAR(memo11.box.right(), statement().page.printableWidth(), 0.005);
}

TEST(StatementLayout, HoldsTheDesignedObjectsAndNoOthers) {
    // The object cases prove that the listed objects exist but would not notice an extra one. 22
    // is the number of rows in their table; the two change together.
    std::size_t count = 0;
    for (const Band& b : statement().bands)
        count += b.objects.size();
    EXPECT_EQ(count, 22u);
}

// Every centre at once: CD before Data, whose title and cells move right by
// as much as Histórico gives up; nothing else moves, and no two columns meet.
TEST(StatementLayout, OfEveryCentreHasTheCentreFirstAndTheOtherColumnsWhereTheyWere) {
    const Report plain = statement();
    const Report all = statementLayoutWithCentres();
    // Memo3 and Memo6 keep their width and move as a whole; Memo4 and Memo7 move only their left
    // edge and get narrower. Memo4, for one, ends at 68.71 + 370.24 = 438.95 in both layouts.
    for (const auto& [title, cell] : {std::pair{"Memo3", "Memo6"}, std::pair{"Memo4", "Memo7"}})
        for (const char* name : {title, cell}) {
            const Box before = objectBox(*findObject(plain, name));
            const Box after = objectBox(*findObject(all, name));
            EXPECT_DOUBLE_EQ(after.left, before.left + kCentreColumnWidth) << name;
            // Made into std::string because == on two const char* would compare addresses, not
            // letters.
            EXPECT_DOUBLE_EQ(after.right(), std::string(name) == "Memo3" || std::string(name) == "Memo6"
                                                ? before.right() + kCentreColumnWidth
                                                : before.right())
                << name;
        }
    const auto& title = std::get<TextObject>(*findObject(all, "MemoCD"));
    const auto& cell = std::get<TextObject>(*findObject(all, "MemoCDDado"));
    EXPECT_EQ(title.text, "CD");
    EXPECT_EQ(cell.text, "[DBKestros.\"CD\"]");
    EXPECT_DOUBLE_EQ(cell.box.left, 0);
    EXPECT_LE(cell.box.right(), objectBox(*findObject(all, "Memo6")).left);
    EXPECT_EQ(title.style, "Header");
    EXPECT_EQ(cell.style, "Data");
    for (const char* unmoved : {"Memo5", "Memo8", "Memo14", "Memo15", "Memo16", "Memo17", "SubTitulo", "MSaldo"})
        EXPECT_EQ(objectBox(*findObject(all, unmoved)), objectBox(*findObject(plain, unmoved))) << unmoved;
}

} // namespace
