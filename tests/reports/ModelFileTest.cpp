// Report model files: what is written reads back the same, and a damaged file
// is refused with the place of the fault, loading nothing.
#include "LedgerFixture.h"

#include "ledger/GridColumns.h"
#include "reports/list/ListReport.h"
#include "reports/model/ReportErrors.h"
#include "reports/modelfile/ReportModelFile.h"
#include "reports/statement/StatementLayout.h"
#include "support/TempDir.h"

#include <QFile>

#include "CaseName.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace kestros;
using namespace kestros::reports;

namespace {

// A layout with every property away from its default.
Report everything() {
    // A property left at its default here could be dropped by the writer or the reader without any
    // test on this layout noticing, so a property added to the model needs a value here too.
    Report r;
    // Angle brackets, an ampersand and quotes all have to be escaped in XML and come back
    // unchanged.
    r.name = "Tudo <&> \"aspas\"";
    r.page.name = "Folha";
    // The paper is set before the sizes, so the custom width and height below are the values that
    // stand.
    r.page.setPaper(PaperSize::Custom);
    r.page.widthMm = 100.5;
    r.page.heightMm = 150.25;
    r.page.orientation = Orientation::Landscape;
    r.page.margins = {1, 2, 3, 4};
    r.defaultFont = FontSpec{"Courier New", 11.5, true, true, true, Rgb{1, 2, 3}};
    TextStyle s;
    s.name = "Destaque";
    s.font = FontSpec{"Arial", 16, true, false, false, Rgb{200, 0, 0}};
    s.frame.left = FrameLine{true, 0.5, Rgb{0, 0, 255}};
    s.frame.right = FrameLine{true, 3, Rgb{}};
    s.fill = Rgb{255, 255, 200};
    r.styles.push_back(s);

    // This band has a left offset and a width of its own, unlike the two at the end, which leave
    // the width unset. Both states have to survive the file.
    Band title{BandKind::ReportTitle, "Titulo", 40.125, 5, 300, "", {}};
    TextObject t;
    t.name = "Texto";
    // 100.1 and 20.2 have no exact binary form, so the writer must put out enough digits for the
    // same double to be read back. The negative left is allowed; only sizes may not be below zero.
    t.box = Box{-1.5, 2.25, 100.1, 20.2};
    t.anchor = BandAnchor::Center;
    t.autoWidth = true;
    // XML parsers turn a carriage return and line feed into a single line feed, and in attributes
    // they turn tabs and line breaks into spaces, unless these are written as character
    // references. The text must come back with each of them in place.
    t.text = "Linha 1\n\tLinha 2 com ação & <marcas> ]]\r\nfim";
    t.style = "Destaque";
    t.font = FontSpec{"Times", 9, false, true, false, Rgb{9, 9, 9}};
    // A frame that is set but has no visible edge is not the same as no frame, so the file has to
    // tell the two apart.
    t.frame = Frame{};
    t.fill = Rgb{10, 20, 30};
    t.hAlign = HAlign::Center;
    t.vAlign = VAlign::Bottom;
    t.wordWrap = false;
    t.clipped = false;
    t.padding = Padding{0, 3.5};
    t.format = DisplayFormat{FormatKind::DateTime, "dd \"de\" mmmm", '.', ','};
    title.objects.push_back(t);
    LineObject l{"Linha", Box{0, 1, 0, 30}, BandAnchor::Right, 2.5, Rgb{4, 5, 6}};
    // The band is copied into the report just below, so its objects have to be added before that;
    // later changes to the local band would not reach the report.
    title.objects.push_back(l);
    r.bands.push_back(title);
    r.bands.push_back(Band{BandKind::MasterData, "Dados", 18.9, 0, std::nullopt, "QryReport", {}});
    // A height of zero and an empty data alias are both valid and must not be mistaken for missing
    // values.
    r.bands.push_back(Band{BandKind::PageFooter, "Rodape", 0, 0, std::nullopt, "", {}});
    return r;
}

// Equality shows that nothing is lost, and the second write shows that the output depends on the
// report alone, so saving an unchanged model leaves its file unchanged.
TEST(ModelFileRoundTrip, EveryPropertyReadsBack) {
    const Report r = everything();
    const QByteArray xml = writeReportModel(r);
    EXPECT_EQ(readReportModel(xml), r);
    EXPECT_EQ(writeReportModel(readReportModel(xml)), xml); // and writes the same bytes again
}

TEST(ModelFileRoundTrip, TheStatementReadsBack) {
    const Report r = statementLayout();
    EXPECT_EQ(readReportModel(writeReportModel(r)), r);
}

// No styles, no bands and an empty name: the reader must not demand any of them, though it does
// demand a page element.
TEST(ModelFileRoundTrip, AnEmptyReportReadsBack) {
    const Report r;
    EXPECT_EQ(readReportModel(writeReportModel(r)), r);
}

TEST(ModelFileRoundTrip, ThroughAFile) {
    test::TempDir dir;
    const QString file = QString::fromStdString((dir / "modelo.fr3").string());
    saveReportModel(everything(), file);
    EXPECT_EQ(loadReportModel(file), everything());
    Report changed = everything();
    // With one band fewer the second file is shorter than the first, so any bytes left over from
    // the longer one would make it unreadable.
    changed.bands.pop_back();
    saveReportModel(changed, file); // replaces the file
    EXPECT_EQ(loadReportModel(file), changed);
}

TEST(ModelFileRoundTrip, AMissingFileHasNoPlace) {
    try {
        loadReportModel(QStringLiteral("/nonexistent/modelo.fr3"));
        FAIL();
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.line(), 0);
        EXPECT_NE(std::string(e.what()).find("/nonexistent/modelo.fr3"), std::string::npos);
    }
}

// XML 1.0 has no way to hold most control characters, not even as references, and text that is not
// valid UTF-8 cannot be converted faithfully. The writer must refuse these, as it would otherwise
// save a file that cannot be read back.
TEST(ModelFileRoundTrip, TextsTheFileCannotCarryAreRefused) {
    for (const char* bad : {"a\x01b", "\xff\xfe", "sem\x1b escape"}) {
        Report r = everything();
        // Relies on the first object of the first band being the text object that everything()
        // puts there.
        std::get<TextObject>(r.bands[0].objects[0]).text = bad;
        EXPECT_THROW(writeReportModel(r), ReportError) << bad;
    }
}

// Layouts of every shape the model can hold, drawn at random from a seed:
// whatever the designer can make, the file must carry.
class LayoutGenerator {
public:
    // The seed decides every draw, so a failing layout can be made again from the seed in the
    // message. Adding or moving a draw changes the layouts that all seeds give.
    explicit LayoutGenerator(std::uint32_t seed) : random_(seed) {}

    Report report() {
        Report r;
        r.name = maybe() ? text() : "";
        r.page.name = pick<std::string>({"Page1", "Folha", "Página 1"});
        r.page.setPaper(pick({PaperSize::A4, PaperSize::A3, PaperSize::A5, PaperSize::Letter, PaperSize::Legal,
                              PaperSize::Custom}));
        if (r.page.paper == PaperSize::Custom) {
            r.page.widthMm = number(80, 400);
            r.page.heightMm = number(80, 400);
        }
        r.page.orientation = maybe() ? Orientation::Landscape : Orientation::Portrait;
        // Each margin is at most 25 and a custom side at least 80, so at least 30 mm remain. The
        // reader refuses a page filled by its margins, and such a layout would fail for the wrong
        // reason.
        r.page.margins = MarginsMm{number(0, 25), number(0, 25), number(0, 25), number(0, 25)};
        r.defaultFont = font();
        // Styles come before bands because the text objects pick from their names, and a file that
        // refers to an unknown style is refused. The loop bound is drawn once, in the initialiser;
        // in the condition it would be drawn anew on each pass.
        for (int i = 0, n = count(3); i < n; ++i)
            r.styles.push_back(style("Estilo " + std::to_string(i)));
        std::vector<BandKind> kinds{BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData,
                                    BandKind::ReportSummary, BandKind::PageFooter};
        // Shuffling the five kinds and keeping the first few gives bands in random order without
        // repeating a kind, which the reader would refuse. None at all is a possible result.
        std::shuffle(kinds.begin(), kinds.end(), random_);
        kinds.resize(static_cast<std::size_t>(count(5)));
        for (const BandKind kind : kinds)
            r.bands.push_back(band(kind, r.styles));
        return r;
    }

private:
    bool maybe() { return std::uniform_int_distribution<int>(0, 1)(random_) == 1; }
    int count(int most) { return std::uniform_int_distribution<int>(0, most)(random_); }
    // Half the values are rounded to two decimals, such as 12.35, and the rest use the full
    // precision of a double, which fails if the writer shortens numbers.
    double number(double low, double high) {
        const double v = std::uniform_real_distribution<double>(low, high)(random_);
        return maybe() ? std::round(v * 100) / 100 : v; // numbers as typed, and any double
    }
    // The list must not be empty, since size() - 1 would wrap around. Callers with string literals
    // name std::string explicitly, as T would otherwise be a plain pointer.
    template <typename T> T pick(std::initializer_list<T> choices) {
        return *(choices.begin() + std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_));
    }
    // Draws an int and narrows it, because the standard does not allow uniform_int_distribution on
    // character-sized types.
    std::uint8_t byte() { return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random_)); }
    Rgb colour() { return maybe() ? Rgb{} : Rgb{byte(), byte(), byte()}; }
    // Joins up to six pieces, so brackets may be left unbalanced and blanks may stand at either
    // end. That does no harm here: the texts are only written and read, never evaluated.
    std::string text() {
        static const char* const pieces[] = {"Total", " ", "ção", "[QryReport.\"VALOR\"]", "[Page#]", "[[", "]",
                                             "<&>", "\"", "'", "\n", "\t", "\r\n", "Ñandú", "€", "  "};
        std::string out;
        for (int i = 0, n = count(6); i < n; ++i)
            out += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random_)];
        return out;
    }
    // The counter is shared with the bands, so no name occurs twice in a report; the reader
    // refuses a repeated one.
    std::string name() { return "Objeto" + std::to_string(++names_); }
    FontSpec font() {
        return FontSpec{pick<std::string>({"Arial", "Courier New", "DejaVu Sans", "Fonte & Cia"}), number(1, 60),
                        maybe(), maybe(), maybe(), colour()};
    }
    // A hidden edge must keep its default width and colour: the file does not carry them, so
    // random ones would be lost and the reports would then compare unequal.
    FrameLine frameLine() {
        FrameLine l;
        l.visible = maybe();
        if (l.visible) { // a hidden edge keeps nothing else
            l.width = number(0, 5);
            l.colour = colour();
        }
        return l;
    }
    Frame frame() { return Frame{frameLine(), frameLine(), frameLine(), frameLine()}; }
    TextStyle style(std::string styleName) {
        TextStyle s{std::move(styleName), font(), frame(), std::nullopt};
        if (maybe())
            s.fill = colour();
        return s;
    }
    // Braced lists are evaluated from left to right, so the draws happen in a fixed order. With an
    // ordinary function call in parentheses the order could differ between compilers, and so could
    // the layout for a seed.
    Box box() { return Box{number(-50, 900), number(-10, 200), number(0, 500), number(0, 100)}; }
    BandAnchor anchor() {
        return pick({BandAnchor::None, BandAnchor::Left, BandAnchor::Right, BandAnchor::Center, BandAnchor::Width});
    }
    // Covers no format, numbers, dates, and a decimal separator without a kind. The character '\0'
    // cannot appear in XML, so the file must express it some other way, and it must read back as
    // '\0'.
    DisplayFormat format() {
        switch (count(3)) {
        case 0:
            return {};
        case 1:
            return DisplayFormat{FormatKind::Number, pick<std::string>({"%2.2n", "#,##0.00", "%-9.3f", ""}),
                                 pick({'\0', ',', '.'}), pick({'\0', '.', ' ', '\''})};
        case 2:
            return DisplayFormat{FormatKind::DateTime, pick<std::string>({"dd/mm/yyyy", "hh:nn", "d \"de\" mmmm"}),
                                 '\0', '\0'};
        default:
            return DisplayFormat{FormatKind::None, "", pick({'\0', ','}), '\0'};
        }
    }
    TextObject textObject(const std::vector<TextStyle>& styles) {
        TextObject t;
        t.name = name();
        t.box = box();
        t.anchor = anchor();
        t.autoWidth = maybe();
        t.text = text();
        // The check for an empty list comes first because count(-1) would ask for a range that
        // ends before it begins. Without a style the name stays empty.
        if (!styles.empty() && maybe())
            t.style = styles[static_cast<std::size_t>(count(static_cast<int>(styles.size()) - 1))].name;
        // Font, frame and fill are each left unset about half the time, so all their combinations
        // can occur.
        if (maybe())
            t.font = font();
        if (maybe())
            t.frame = frame();
        if (maybe())
            t.fill = colour();
        t.hAlign = pick({HAlign::Left, HAlign::Right, HAlign::Center});
        t.vAlign = pick({VAlign::Top, VAlign::Center, VAlign::Bottom});
        t.wordWrap = maybe();
        t.clipped = maybe();
        t.padding = Padding{number(0, 10), number(0, 10)};
        t.format = format();
        return t;
    }
    LineObject lineObject() { return LineObject{name(), box(), anchor(), number(0, 6), colour()}; }
    Band band(BandKind kind, const std::vector<TextStyle>& styles) {
        Band b;
        b.kind = kind;
        b.name = "Banda" + std::to_string(++names_);
        b.height = number(0, 150);
        b.left = maybe() ? 0 : number(-20, 100);
        if (maybe())
            b.width = number(0, 1000);
        // The alias is given to the data band only; the other kinds keep the empty default.
        if (kind == BandKind::MasterData)
            b.dataAlias = pick<std::string>({"QryReport", "DBKestros", "Dados Ç"});
        for (int i = 0, n = count(8); i < n; ++i) {
            if (maybe())
                b.objects.emplace_back(textObject(styles));
            else
                b.objects.emplace_back(lineObject());
        }
        return b;
    }

    std::mt19937 random_;
    // Starts again for each generator. The test makes a new one per seed, so the names in a report
    // depend only on its own seed.
    int names_ = 0;
};

// Stops at the first failing seed and prints it with the XML, because one fault would usually
// repeat over many of the 500 layouts.
TEST(ModelFileRoundTrip, EveryGeneratedLayoutReadsBackTheSame) {
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
        const Report r = LayoutGenerator(seed).report();
        const QByteArray xml = writeReportModel(r);
        ASSERT_EQ(readReportModel(xml), r) << "seed " << seed << "\n" << xml.toStdString();
        ASSERT_EQ(writeReportModel(readReportModel(xml)), xml) << "seed " << seed;
    }
}

TEST(ModelFileRoundTrip, EveryListReportMadeFromAGridReadsBackTheSame) {
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(1));
    std::mt19937 random(7);
    for (int run = 0; run < 200; ++run) {
        std::vector<GridColumn> columns = ledgerGridColumns();
        std::shuffle(columns.begin(), columns.end(), random);
        // Widths may be 0, about a quarter of the columns are hidden and about a fifth are
        // centred. The engine has a fixed seed, but each run depends on the draws before it, so
        // run 50 cannot be made without the first 50 runs.
        for (GridColumn& c : columns) {
            c.width = std::uniform_int_distribution<int>(0, 600)(random);
            c.visible = std::uniform_int_distribution<int>(0, 3)(random) != 0;
            if (std::uniform_int_distribution<int>(0, 4)(random) == 0)
                c.alignment = Alignment::Center;
        }
        const Report r = listReportLayout({"Kestros [" + std::to_string(run) + "]", "Período: até", columns, "", false},
                                          f.q);
        ASSERT_EQ(readReportModel(writeReportModel(r)), r) << "run " << run;
    }
}

// The line counts from 1 within the XML text. The words in `says` only have to appear somewhere in
// the reason, so the rest of the message can be reworded freely.
struct Broken {
    const char* name;
    const char* xml;
    long long line; // where the fault is reported
    const char* says;
    friend void PrintTo(const Broken& c, std::ostream* os) { *os << c.name; }
};

class ModelFileBroken : public ::testing::TestWithParam<Broken> {};

// The place is checked twice, as numbers for the program and as "linha 4" in the message for the
// user. Any other exception type escapes the handler and fails the test.
TEST_P(ModelFileBroken, IsRefusedWithItsPlace) {
    const Broken& c = GetParam();
    try {
        readReportModel(QByteArray(c.xml));
        FAIL() << "accepted";
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.line(), c.line) << e.what();
        EXPECT_GT(e.column(), 0) << e.what();
        EXPECT_NE(e.reason().find(c.says), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("linha " + std::to_string(c.line)), std::string::npos) << e.what();
    }
}

#define HEAD "<?xml version=\"1.0\"?>\n<kestros-report version=\"1\">\n<page/>\n"

INSTANTIATE_TEST_SUITE_P(
    Files, ModelFileBroken,
    ::testing::Values(
        Broken{"NotXml", "isto não é XML", 1, "malformado"},
        Broken{"Empty", "", 1, "malformado"},
        Broken{"OtherRoot", "<?xml version=\"1.0\"?>\n<report/>", 2, "raiz"},
        Broken{"NoVersion", "<kestros-report>\n<page/></kestros-report>", 1, "version"},
        Broken{"LaterVersion", "<kestros-report version=\"2\"><page/></kestros-report>", 1, "versão \"2\""},
        Broken{"NoPage", "<kestros-report version=\"1\">\n</kestros-report>", 2, "<page>"},
        Broken{"TwoPages", HEAD "<page/>\n</kestros-report>", 4, "<page>"},
        Broken{"Truncated", HEAD "<band kind=\"page-header\" name=\"B\" height=\"10\">\n<text name=\"T\"", 5,
               "malformado"},
        Broken{"UnknownElement", HEAD "<band kind=\"page-header\" name=\"B\" height=\"10\">\n<chart/>\n</band>"
                                      "</kestros-report>",
               5, "<chart>"},
        Broken{"UnknownAttribute", HEAD "<band kind=\"page-header\" name=\"B\" height=\"10\" colour=\"#000000\"/>"
                                        "</kestros-report>",
               4, "\"colour\""},
        Broken{"UnknownBandKind", HEAD "<band kind=\"group-header\" name=\"B\" height=\"10\"/></kestros-report>", 4,
               "group-header"},
        Broken{"NotANumber", HEAD "<band kind=\"page-header\" name=\"B\" height=\"alto\"/></kestros-report>", 4,
               "\"height\""},
        Broken{"NumberWithJunk", HEAD "<band kind=\"page-header\" name=\"B\" height=\"10px\"/></kestros-report>", 4,
               "\"height\""},
        Broken{"NotFinite", HEAD "<band kind=\"page-header\" name=\"B\" height=\"inf\"/></kestros-report>", 4,
               "\"height\""},
        Broken{"NegativeSize", HEAD "<band kind=\"page-header\" name=\"B\" height=\"10\">\n"
                                    "<text name=\"T\" width=\"-5\"/></band></kestros-report>",
               5, "\"width\""},
        Broken{"MissingHeight", HEAD "<band kind=\"page-header\" name=\"B\"/></kestros-report>", 4, "\"height\""},
        Broken{"BadFlag", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n"
                               "<text name=\"T\" word-wrap=\"sim\"/></band></kestros-report>",
               5, "\"word-wrap\""},
        Broken{"BadColour", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n"
                                 "<line name=\"L\" colour=\"red\"/></band></kestros-report>",
               5, "\"colour\""},
        Broken{"RepeatedName", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n<text name=\"T\"/>\n"
                                    "<line name=\"T\"/></band></kestros-report>",
               6, "T aparece"},
        Broken{"TwoBandsOfAKind", HEAD "<band kind=\"page-header\" name=\"A\" height=\"1\"/>\n"
                                       "<band kind=\"page-header\" name=\"B\" height=\"1\"/></kestros-report>",
               5, "page-header"},
        Broken{"UnknownStyle", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n"
                                    "<text name=\"T\" style=\"Nenhum\"/></band></kestros-report>",
               5, "\"Nenhum\""},
        Broken{"StyleWithoutFont", HEAD "<style name=\"S\">\n</style></kestros-report>", 5, "<font>"},
        Broken{"FontWithoutSize", HEAD "<default-font family=\"Arial\"/></kestros-report>", 4, "\"size\""},
        Broken{"ContentWithElement", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n<text name=\"T\">"
                                          "<content>a<b/></content></text></band></kestros-report>",
               5, "malformado"},
        Broken{"TwoContents", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n<text name=\"T\">"
                                   "<content>a</content>\n<content>b</content></text></band></kestros-report>",
               6, "<content>"},
        Broken{"ControlCharacter", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n<text name=\"T\">"
                                        "<content>a&#1;b</content></text></band></kestros-report>",
               5, "malformado"},
        Broken{"StrayText", HEAD "solto\n</kestros-report>", 5, "texto fora"},
        Broken{"EntityBomb", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>\n"
                             "<kestros-report version=\"1\"><page/></kestros-report>",
               2, "DTD"},
        Broken{"TrailingElement", HEAD "</kestros-report>\n<kestros-report/>", 5, "malformado"},
        Broken{"MarginsFillThePage", "<kestros-report version=\"1\">\n<page margin-left=\"150\" margin-right=\"60\"/>"
                                     "</kestros-report>",
               2, "margens"},
        Broken{"LongSeparator", HEAD "<band kind=\"page-header\" name=\"B\" height=\"1\">\n<text name=\"T\">"
                                     "<format kind=\"number\" decimal-separator=\",,\"/></text></band>"
                                     "</kestros-report>",
               5, "decimal-separator"}),
    kestros::test::CaseName());

} // namespace
