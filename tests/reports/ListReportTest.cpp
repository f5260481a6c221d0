// The list report made from the grid: where its columns stand, what its
// header and footer hold, how it prints, and a model file in its place.
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "ledger/GridColumns.h"
#include "reports/engine/TextExpression.h"
#include "reports/list/ListReport.h"
#include "reports/model/ReportErrors.h"
#include "reports/modelfile/ReportModelFile.h"
#include "support/TempDir.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace kestros;
using namespace kestros::reports;

namespace {

// The printable width of Letter landscape with 10 mm margins: 259.4 mm.
const double kPrintableWidth = 259.4 * 96 / 25.4;

// An alignment or title left as nullopt stays unset in the column, and the layout is then expected
// to take it from the query's field: VALOR with neither comes out right-aligned and titled
// "Valor".
GridColumn shown(const char* field, int width, std::optional<Alignment> alignment = std::nullopt,
                 std::optional<std::string> title = std::nullopt) {
    GridColumn c;
    c.fieldName = field;
    c.width = width;
    c.alignment = alignment;
    c.title = std::move(title);
    return c;
}

// The width is kept on purpose: a layout that still counted hidden columns would push the later
// ones to the right and fail the comparison.
GridColumn hidden(const char* field, int width) {
    GridColumn c = shown(field, width);
    c.visible = false;
    return c;
}

// The ledger grid as designed, with the widths it shows at its default font.
std::vector<GridColumn> designedGrid() {
    // No column here sets an alignment or a title, so both come from the field definitions. The
    // widths add up to 1444, and ten gaps of 5 bring the right edge to 1494, well past the
    // printable width of about 980.
    return {shown("DATA", 70),        shown("CODIGO_FAVORECIDO", 62), shown("HISTORICO", 425),
            shown("VENDA", 96),       shown("VALOR", 96),             shown("DOCUMENTO", 88),
            shown("LOTE", 48),        shown("MOTORISTA", 176),        shown("CENTRO_CUSTO", 147),
            shown("CODDH", 156),      shown("USUARIO", 80)};
}

// One column as it was laid out, joined from its title object and its data object. The defaulted
// == compares the doubles exactly, which holds because the positions are sums of whole widths and
// gaps.
struct Placed {
    std::string field;
    double x;
    double width;
    std::string title;
    HAlign align;
    friend bool operator==(const Placed&, const Placed&) = default;
    friend void PrintTo(const Placed& p, std::ostream* os) {
        *os << p.field << " at " << p.x << " width " << p.width << " '" << p.title << "' align "
            << static_cast<int>(p.align);
    }
};

// PrintTo makes GoogleTest show a case by its name; without it a failure would dump the raw bytes
// of the struct.
struct LayoutCase {
    const char* name;
    std::vector<GridColumn> columns;
    std::vector<Placed> expected;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// Replaces whole columns by field name and keeps their order. A replacement brings its own width,
// alignment and title, so it must repeat whatever should stay the same; a name that is not in the
// grid changes nothing.
std::vector<GridColumn> with(std::vector<GridColumn> columns, const std::map<std::string, GridColumn>& changes) {
    for (GridColumn& c : columns)
        if (const auto it = changes.find(c.fieldName); it != changes.end())
            c = it->second;
    return columns;
}

// The query supplies the field titles and alignments that the columns leave unset. The columns
// themselves come from the case, so one small table serves them all.
class GeneratedLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    GeneratedLayout() { f.load(test::numberedRows(3)); }
    test::LedgerQueryFixture f;
};

// The column titles and the data objects, matched by where they stand: each
// title must sit over the field it names, at the same X and width.
std::vector<Placed> placedColumns(const Report& r) {
    // Titles are collected first and data objects are then matched to them by index, so both bands
    // must list the columns in the same order. Both bands must also exist when no column is shown,
    // since the pointers are used directly.
    const Band* header = findBand(r, BandKind::PageHeader);
    const Band* data = findBand(r, BandKind::MasterData);
    std::vector<Placed> out;
    std::size_t titles = 0;
    for (const ReportObject& o : header->objects) {
        // Everything in the page header has to be a text object: std::get throws on a line object,
        // and the column rule is expected as the bottom edge of each title's frame instead.
        const auto& t = std::get<TextObject>(o);
        if (t.name == "Titulo" || t.name == "Subtitulo")
            continue;
        EXPECT_EQ(t.box.top, 78) << t.name;
        EXPECT_EQ(t.box.height, 20) << t.name;
        EXPECT_TRUE(t.font && t.font->bold) << t.name;
        EXPECT_TRUE(t.frame && t.frame->bottom.visible && !t.frame->top.visible) << t.name;
        EXPECT_EQ(t.hAlign, HAlign::Left) << t.name;
        ++titles;
        // The field and the alignment are not known from the title, which is always left-aligned.
        // They are filled in from the data object below.
        out.push_back(Placed{"", t.box.left, t.box.width, t.text, HAlign::Left});
    }
    // A difference in number is reported without stopping, so the loop after it is bounded by both
    // lists and never indexes past the shorter one.
    EXPECT_EQ(titles, data->objects.size());
    for (std::size_t i = 0; i < data->objects.size() && i < out.size(); ++i) {
        const auto& t = std::get<TextObject>(data->objects[i]);
        EXPECT_EQ(t.box.top, 0) << t.name;
        EXPECT_EQ(t.box.height, 20) << t.name;
        EXPECT_EQ(t.box.left, out[i].x) << t.name;
        EXPECT_EQ(t.box.width, out[i].width) << t.name;
        EXPECT_FALSE(t.font) << "the report's default font: " << t.name;
        const std::string prefix = "[QryReport.\"";
        EXPECT_EQ(t.text.substr(0, prefix.size()), prefix);
        // Cuts the field name out of an expression such as [QryReport."DATA"]: 18 characters, less
        // the 12 of the prefix and the closing quote and bracket, leave the 4 of DATA.
        out[i].field = t.text.substr(prefix.size(), t.text.size() - prefix.size() - 2);
        out[i].align = t.hAlign;
    }
    return out;
}

// The empty file name and the false flag ask for neither a model file nor the designer. Comparing
// the whole list also catches a column that is missing, extra or out of order.
TEST_P(GeneratedLayout, PutsEachShownColumnWhereTheGridHasIt) {
    const ListReportSpec spec{"Kestros", "Período", GetParam().columns, "", false};
    const Report r = listReportLayout(spec, f.q);
    EXPECT_EQ(placedColumns(r), GetParam().expected);
}

// Each column starts 5 after the end of the one before it: DATA ends at 70, so CODIGO_FAVORECIDO
// stands at 75 and ends at 137, and HISTORICO stands at 142.
const LayoutCase kDesigned{"AsDesigned",
                           designedGrid(),
                           {{"DATA", 0, 70, "Data", HAlign::Left},
                            {"CODIGO_FAVORECIDO", 75, 62, "Cód. Fav.", HAlign::Right},
                            {"HISTORICO", 142, 425, "Histórico", HAlign::Left},
                            {"VENDA", 572, 96, "Venda", HAlign::Right},
                            {"VALOR", 673, 96, "Valor", HAlign::Right},
                            {"DOCUMENTO", 774, 88, "Documento", HAlign::Left},
                            {"LOTE", 867, 48, "Lote", HAlign::Right},
                            {"MOTORISTA", 920, 176, "Motorista", HAlign::Left},
                            {"CENTRO_CUSTO", 1101, 147, "Centro Custo", HAlign::Left},
                            {"CODDH", 1253, 156, "Cód DH", HAlign::Left},
                            {"USUARIO", 1414, 80, "Usuário", HAlign::Left}}};

// With CODIGO_FAVORECIDO hidden, HISTORICO moves up to 0 + 70 + 5 = 75 and VENDA to 75 + 425 + 5 =
// 505. A width of 1 is kept as it is, not raised to a minimum. What the grid sets itself wins over
// the field, so VALOR can be left-aligned. With every column hidden the bands remain but hold no
// column.
INSTANTIATE_TEST_SUITE_P(
    Grids, GeneratedLayout,
    ::testing::Values(
        kDesigned,
        LayoutCase{"HiddenColumnsLeaveNoGap",
                   with(designedGrid(), {{"CODIGO_FAVORECIDO", hidden("CODIGO_FAVORECIDO", 62)},
                                         {"VALOR", hidden("VALOR", 96)},
                                         {"MOTORISTA", hidden("MOTORISTA", 176)},
                                         {"CENTRO_CUSTO", hidden("CENTRO_CUSTO", 147)},
                                         {"CODDH", hidden("CODDH", 156)},
                                         {"USUARIO", hidden("USUARIO", 80)}}),
                   {{"DATA", 0, 70, "Data", HAlign::Left},
                    {"HISTORICO", 75, 425, "Histórico", HAlign::Left},
                    {"VENDA", 505, 96, "Venda", HAlign::Right},
                    {"DOCUMENTO", 606, 88, "Documento", HAlign::Left},
                    {"LOTE", 699, 48, "Lote", HAlign::Right}}},
        LayoutCase{"WidthsChangedByTheUser",
                   {shown("DATA", 90), shown("HISTORICO", 300), shown("VALOR", 1)},
                   {{"DATA", 0, 90, "Data", HAlign::Left},
                    {"HISTORICO", 95, 300, "Histórico", HAlign::Left},
                    {"VALOR", 400, 1, "Valor", HAlign::Right}}},
        LayoutCase{"OrderAndAlignmentAsTheGridShows",
                   {shown("VALOR", 96, Alignment::Left), shown("DATA", 70, Alignment::Center),
                    shown("HISTORICO", 425, Alignment::Right, "Descrição [do lançamento]")},
                   {{"VALOR", 0, 96, "Valor", HAlign::Left},
                    {"DATA", 101, 70, "Data", HAlign::Center},
                    // Brackets in a title print as they are.
                    {"HISTORICO", 176, 425, "Descrição [[do lançamento]", HAlign::Right}}},
        LayoutCase{"NoColumnShown", {hidden("DATA", 70), hidden("VALOR", 96)}, {}}),
    kestros::test::CaseName());

// Throws instead of returning null, so callers can use the reference at once. The ASSERT macros
// cannot be used here because they need a function that returns void; GoogleTest reports the
// exception as a failure of the running test.
const Band& band(const Report& r, BandKind kind) {
    const Band* b = findBand(r, kind);
    if (!b)
        throw std::runtime_error("no band");
    return *b;
}

// Finds an object by its name, so the checks do not depend on the order within the band. An object
// of that name that is not a text makes std::get throw as well.
const TextObject& text(const Band& b, const std::string& name) {
    for (const ReportObject& o : b.objects)
        if (objectName(o) == name)
            return std::get<TextObject>(o);
    throw std::runtime_error("no object " + name);
}

TEST(ListReport, PageHeaderAndFooterAreLaidOutAsTheReportAlwaysIs) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(1));
    const Report r = listReportLayout({"Kestros [filial]", "Período: x", designedGrid(), "", false}, f.q);
    EXPECT_EQ(r.page.paper, PaperSize::Letter);
    EXPECT_EQ(r.page.orientation, Orientation::Landscape);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(r.page.margins, (MarginsMm{10, 10, 10, 10}));
    EXPECT_NEAR(r.page.printableWidth(), kPrintableWidth, 1e-9);
    ASSERT_EQ(r.bands.size(), 3u);

    const Band& header = band(r, BandKind::PageHeader);
    EXPECT_EQ(header.left, 0);
    // About 980.41 - 75.6 = 904.81. Header and footer share this narrower width, and centred or
    // right-anchored objects are placed within it, not within the full printable area.
    EXPECT_NEAR(*header.width, kPrintableWidth - 75.6, 1e-9);
    EXPECT_EQ(header.height, 100);
    const TextObject& title = text(header, "Titulo");
    // Only the opening bracket is doubled, because a single one would start an expression when the
    // report is printed.
    EXPECT_EQ(title.text, "Kestros [[filial]");
    EXPECT_EQ(title.anchor, BandAnchor::Center);
    EXPECT_TRUE(title.autoWidth);
    EXPECT_EQ(title.hAlign, HAlign::Center);
    EXPECT_EQ(title.box.top, 4);
    EXPECT_EQ(title.box.height, 24);
    // The font is optional and is dereferenced next, so this one has to stop the test.
    ASSERT_TRUE(title.font);
    EXPECT_EQ(title.font->size, 16); // 12 points
    EXPECT_TRUE(title.font->bold);
    const TextObject& subtitle = text(header, "Subtitulo");
    EXPECT_EQ(subtitle.text, "Período: x");
    EXPECT_EQ(subtitle.anchor, BandAnchor::Center);
    EXPECT_TRUE(subtitle.autoWidth);
    EXPECT_EQ(subtitle.box.top, 28);
    EXPECT_EQ(subtitle.box.height, 16);
    EXPECT_FALSE(subtitle.font);

    const Band& data = band(r, BandKind::MasterData);
    EXPECT_EQ(data.name, "MasterData1");
    EXPECT_EQ(data.dataAlias, "QryReport");
    EXPECT_EQ(data.height, 20);

    const Band& footer = band(r, BandKind::PageFooter);
    EXPECT_NEAR(*footer.width, kPrintableWidth - 75.6, 1e-9);
    EXPECT_EQ(footer.height, 20);
    const TextObject& page = text(footer, "Pagina");
    EXPECT_EQ(page.text, "Página [Page#]");
    EXPECT_EQ(page.anchor, BandAnchor::Right);
    const TextObject& issued = text(footer, "Emissao");
    // The layout holds expressions, not values: date and time are filled in when the report is
    // prepared, so a saved layout does not freeze them.
    EXPECT_EQ(issued.text, "Emitido em [<Date>] [<Time>]");
    EXPECT_EQ(issued.anchor, BandAnchor::Left);
    for (const TextObject* t : {&page, &issued}) {
        EXPECT_TRUE(t->autoWidth);
        EXPECT_EQ(t->box.top, 0);
        EXPECT_EQ(t->box.height, 20);
    }
}

TEST(ListReport, PrintsTheRowsAndColumnsPastThePrintableAreaStandWhereTheyFall) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(5));
    f.q.setIndexFieldNames("VALOR"); // the order in force: row 4 (-3.75) first
    const Report layout = listReportLayout({"Kestros", "Período: 01/03/2024", designedGrid(), "", false}, f.q);
    DataSources sources;
    // The name must equal the dataAlias of the data band and the prefix used in the column
    // expressions, otherwise the rows are not found.
    sources.add("QryReport", MemTableSource::of(f.q));
    const auto report = prepareReport(layout, sources, test::StatementRun{}.context);
    ASSERT_EQ(report->pageCount(), 1u);
    const test::ComposedPage page = test::composed(report, 0);

    EXPECT_EQ(page.texts("Titulo"), std::vector<std::string>{"Kestros"});
    const reports::PlacedText* title = page.first("Titulo");
    const double headerWidth = kPrintableWidth - 75.6;
    // Positions on the composed page count from the edge of the paper, while those in the layout
    // count from the margin, so 10 mm, about 37.8 units, is added to each expected X.
    const double margin = 10 * 96 / 25.4;
    EXPECT_NEAR(title->box.center().x(), margin + headerWidth / 2, 0.01) << "centred on the header";
    // Rows follow VALOR upwards: row 4 is -(4 - 0.25) = -3.75, ahead of 0.75 for row 1. Table
    // order would have put row 4 after row 3.
    EXPECT_EQ(page.texts("HISTORICO"), (std::vector<std::string>{"LANÇAMENTO 4", "LANÇAMENTO 1", "LANÇAMENTO 2",
                                                                 "LANÇAMENTO 3", "LANÇAMENTO 5"}));
    // By the field's own pattern, right-aligned as the grid shows it.
    EXPECT_EQ(page.texts("VALOR"), (std::vector<std::string>{"-3,75", "0,75", "1,75", "2,75", "4,75"}));
    EXPECT_EQ(page.first("VALOR")->hAlign, HAlign::Right);
    EXPECT_EQ(page.texts("DATA").front(), "01/03/2024");
    EXPECT_EQ(page.texts("Titulo_USUARIO"), std::vector<std::string>{"Usuário"});
    EXPECT_EQ(page.texts("Pagina"), std::vector<std::string>{"Página 1"});
    EXPECT_EQ(page.texts("Emissao"), std::vector<std::string>{"Emitido em 15/03/2024 14:05:09"});
    const reports::PlacedText* last = page.first("USUARIO");
    // The column keeps its layout position of 1414, which is about 1451.8 on the page, though the
    // printable area ends near 1018.2.
    EXPECT_NEAR(last->box.left(), margin + 1414, 0.01);
    EXPECT_GT(last->box.right(), margin + kPrintableWidth) << "beyond the printable area, not moved or cut";
    EXPECT_NEAR(last->box.width(), 80, 0.01);
}

// Only the separator is taken from the workstation's pattern: "dd.MM.yy" still gives 01.03.2024,
// with a year of four digits. The payee item is copied in as the window holds it, with its code.
TEST(ListReportSubtitle, NamesThePeriodWithTheWorkstationsSeparatorAndThePayee) {
    MainWindowState window;
    window.firstDay = DateTime::fromDate(2024, 3, 1);
    window.lastDay = DateTime::fromDate(2024, 3, 31);
    struct Case {
        const char* payee;
        const char* shortDate;
        const char* subtitle;
    };
    for (const Case& c :
         {Case{"TODOS", "dd/MM/yyyy", "Período: 01/03/2024 até 31/03/2024 - Favorecido: TODOS"},
          Case{"0007 - ANA", "dd/MM/yyyy", "Período: 01/03/2024 até 31/03/2024 - Favorecido: 0007 - ANA"},
          Case{"TODOS", "dd.MM.yy", "Período: 01.03.2024 até 31.03.2024 - Favorecido: TODOS"},
          // The order stays day, month, year whatever the workstation's.
          Case{"TODOS", "M/d/yy", "Período: 01/03/2024 até 31/03/2024 - Favorecido: TODOS"}}) {
        window.payeeItem = c.payee;
        WorkstationFormat workstation;
        workstation.shortDatePattern = c.shortDate;
        EXPECT_EQ(listReportSubtitle(window, workstation), c.subtitle);
    }
}

TEST(ListReport, AModelFileTakesThePlaceOfTheGridsLayout) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(1));
    test::TempDir dir;
    const std::string file = (dir / "listagem.fr3").string();
    // The model has a single column while the grid passed later has eleven, and its name differs
    // from "Listagem", so the result shows clearly which of the two layouts was used.
    Report model = listReportLayout({"Modelo", "", {shown("HISTORICO", 200)}, "", false}, f.q);
    model.name = "Do usuário";
    saveReportModel(model, QString::fromStdString(file));

    // All of it but the texts of the run: the window's caption, period and payee now.
    Report expected = model;
    // The expected text must be escaped in the same way as the generated one, so "[SUL]" is stored
    // as "[[SUL]". The caption has no brackets and needs no escaping.
    setObjectText(expected, "Titulo", "Kestros");
    setObjectText(expected, "Subtitulo",
                  escapeLiteral("Período: 01/04/2024 até 30/04/2024 - Favorecido: 0007 - ANA [SUL]"));
    EXPECT_EQ(listReport({"Kestros", "Período: 01/04/2024 até 30/04/2024 - Favorecido: 0007 - ANA [SUL]",
                          designedGrid(), file, false},
                         f.q),
              expected);
    DataSources sources;
    sources.add("QryReport", MemTableSource::of(f.q));
    // Reopening with another subtitle shows that the texts come from the present run and not from
    // the saved file, where the subtitle is empty.
    const Report reopened =
        listReport({"Kestros", "Período: x - Favorecido: 0007 - ANA [SUL]", designedGrid(), file, false}, f.q);
    const test::ComposedPage page =
        test::composed(prepareReport(reopened, sources, test::StatementRun{}.context), 0);
    EXPECT_EQ(page.texts("Subtitulo"), std::vector<std::string>{"Período: x - Favorecido: 0007 - ANA [SUL]"})
        << "brackets in the payee print as they are";
    // Designing always starts from the grid.
    EXPECT_EQ(listReport({"Kestros", "", designedGrid(), file, true}, f.q).name, "Listagem");
    // An empty file name means that no model was chosen, which is not an error, unlike a name
    // whose file does not exist.
    EXPECT_EQ(listReport({"Kestros", "", designedGrid(), "", false}, f.q).name, "Listagem");
}

TEST(ListReport, AModelFileThatIsNotThereIsSaidSo) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(1));
    test::TempDir dir;
    const std::string file = (dir / "sumiu.fr3").string();
    // Caught by hand so that the exception's contents can be checked. FAIL records the failure and
    // returns without throwing, so the handler cannot hide it.
    try {
        listReport({"Kestros", "", designedGrid(), file, false}, f.q);
        FAIL() << "a missing model gave a layout";
    } catch (const ModelFileMissing& e) {
        EXPECT_EQ(e.fileName(), file);
        EXPECT_EQ(std::string(e.what()), "O modelo de relatório " + file + " não existe.");
    }
}

} // namespace
