/*
 * Builds the layout of a list report from the grid's columns, or takes a saved model in its place.
 * listReport makes that choice; listReportLayout sets up the page, then makes a header, a data
 * band and a footer of one shared width basis. addColumns works on two bands at once, putting each
 * title in the header and its field in the data band at the same x. The fields find their data
 * through the alias that the data band also carries.
 */
#include "reports/list/ListReport.h"

#include "reports/engine/TextExpression.h"
#include "reports/modelfile/ReportModelFile.h"
#include "reports/statement/StatementLayout.h"

#include <QString>

#include <set>
#include <utility>
#include <variant>

namespace kestros::reports {
namespace {

constexpr double kHeaderHeight = 100;
constexpr double kRowHeight = 20;
constexpr double kBandInset = 75.6; // the header and footer stop this short of the page's width
constexpr double kColumnGap = 5;
constexpr double kTitleFontSize = 16; // 12 points
constexpr double kTitleTop = 4;
constexpr double kTitleHeight = 24;
constexpr double kSubtitleTop = 28;
constexpr double kSubtitleHeight = 16;
// 100 - 20 - 2 = 78: the column titles take 78 to 98 and leave 2 units free below them.
constexpr double kColumnTitleTop = kHeaderHeight - kRowHeight - 2;

HAlign alignmentOf(Alignment a) {
    switch (a) {
    case Alignment::Right:
        return HAlign::Right;
    case Alignment::Center:
        return HAlign::Center;
    case Alignment::Left:
        break;
    }
    return HAlign::Left;
}

// Names are unique in a layout; a field shown twice gets a number.
class Names {
public:
    // Tries the wanted name first, then numbers from 2 until one is free: "Valor" asked for twice
    // gives "Valor" and "Valor_2". Titles and fields draw on the same set.
    std::string take(const std::string& wanted) {
        std::string name = wanted;
        for (int n = 2; !taken_.insert(name).second; ++n)
            name = wanted + "_" + std::to_string(n);
        return name;
    }

private:
    std::set<std::string> taken_;
};

// A text as wide as its text, placed by its anchor when printed. The box
// width is only what the designer shows until then: a guess from the length.
TextObject fittedText(std::string name, std::string text, BandAnchor anchor, double top, double height,
                      double bandWidth, double fontSize) {
    TextObject t;
    t.name = std::move(name);
    // Counts characters in the QString, not UTF-8 bytes, so "ã" does not count twice. 20
    // characters at size 16 give 20 * 16 * 0.55 + 4 = 180; centred in a band 800 wide, that box
    // starts at 310. It must be worked out before the text is moved away below.
    const double guess = static_cast<double>(QString::fromStdString(text).size()) * fontSize * 0.55 + 4;
    t.box = Box{0, top, guess, height};
    t.anchor = anchor;
    if (anchor == BandAnchor::Center)
        t.box.left = (bandWidth - guess) / 2;
    else if (anchor == BandAnchor::Right)
        t.box.left = bandWidth - guess;
    t.autoWidth = true;
    t.text = std::move(text);
    return t;
}

Band pageHeader(const ListReportSpec& spec, const Report& report, double width) {
    Band header{BandKind::PageHeader, "PageHeader1", kHeaderHeight, 0, width, "", {}};
    // The caption is literal text, while an object's text may hold bracketed expressions, so it is
    // escaped before it goes in.
    TextObject title = fittedText(std::string(kTitleObject), escapeLiteral(spec.title), BandAnchor::Center,
                                  kTitleTop, kTitleHeight, width, kTitleFontSize);
    FontSpec titleFont = report.defaultFont;
    titleFont.size = kTitleFontSize;
    titleFont.bold = true;
    title.font = titleFont;
    title.hAlign = HAlign::Center;
    header.objects.push_back(std::move(title));
    TextObject subtitle =
        fittedText(std::string(kSubtitleObject), escapeLiteral(spec.subtitle), BandAnchor::Center,
                   kSubtitleTop, kSubtitleHeight, width, report.defaultFont.size);
    subtitle.hAlign = HAlign::Center;
    header.objects.push_back(std::move(subtitle));
    return header;
}

Band pageFooter(const Report& report, double width) {
    Band footer{BandKind::PageFooter, "PageFooter1", kRowHeight, 0, width, "", {}};
    const double size = report.defaultFont.size;
    footer.objects.push_back(fittedText("Emissao", "Emitido em [<Date>] [<Time>]", BandAnchor::Left, 0, kRowHeight,
                                        width, size));
    footer.objects.push_back(fittedText("Pagina", "Página [Page#]", BandAnchor::Right, 0, kRowHeight, width, size));
    return footer;
}

// [QryReport."FIELD"]
std::string fieldText(const std::string& fieldName) {
    std::string text = "[";
    text += kListReportAlias;
    text += ".\"";
    text += fieldName;
    text += "\"]";
    return text;
}

// Appends to both bands, so the header keeps the title and subtitle it already has.
void addColumns(const ListReportSpec& spec, const MemTable& table, const Report& report, Band& header, Band& data) {
    Names names;
    FontSpec bold = report.defaultFont;
    bold.bold = true;
    Frame underline;
    underline.bottom.visible = true;
    double x = 0;
    for (const GridColumn& column : spec.columns) {
        // Skipped before a name is taken or x moves on, so a hidden column leaves neither a gap
        // nor a number behind.
        if (!column.visible)
            continue;
        const auto width = static_cast<double>(column.width);
        TextObject title;
        title.name = names.take("Titulo_" + column.fieldName);
        title.box = Box{x, kColumnTitleTop, width, kRowHeight};
        title.text = escapeLiteral(columnTitle(column, table));
        title.font = bold;
        title.frame = underline;
        header.objects.push_back(std::move(title));

        TextObject field;
        field.name = names.take(column.fieldName);
        field.box = Box{x, 0, width, kRowHeight};
        field.text = fieldText(column.fieldName);
        field.hAlign = alignmentOf(columnAlignment(column, table));
        data.objects.push_back(std::move(field));
        // Columns 100 and 60 wide start at 0 and 105, and a third would start at 170.
        x += width + kColumnGap;
    }
}

} // namespace

Report listReportLayout(const ListReportSpec& spec, const MemTable& table) {
    Report report;
    report.name = "Listagem";
    report.page.setPaper(PaperSize::Letter);
    report.page.orientation = Orientation::Landscape;
    report.page.margins = MarginsMm{10, 10, 10, 10};
    // Needs the paper, orientation and margins set above, since the printable width follows from
    // them.
    const double width = report.page.printableWidth() - kBandInset;
    Band header = pageHeader(spec, report, width);
    Band data{BandKind::MasterData, "MasterData1", kRowHeight, 0, std::nullopt, std::string(kListReportAlias), {}};
    // The header has to stay here until its column titles are in; only then are the bands moved
    // into the report, in printing order.
    addColumns(spec, table, report, header, data);
    report.bands.push_back(std::move(header));
    report.bands.push_back(std::move(data));
    report.bands.push_back(pageFooter(report, width));
    return report;
}

// A request for the designer wins over a model file, so designing starts from the grid's layout
// even when a file is named.
Report listReport(const ListReportSpec& spec, const MemTable& table) {
    if (spec.design || spec.modelFile.empty())
        return listReportLayout(spec, table);
    // From here the columns and the table play no part. A model without a title or subtitle
    // object, or with one that is not a text, is left as it is in that place.
    Report model = loadReportModel(QString::fromStdString(spec.modelFile));
    // The title and subtitle say what is printed now (the period and payee
    // of the window), not what the grid showed when the model was saved.
    for (const auto& [name, text] :
         {std::pair{kTitleObject, &spec.title}, std::pair{kSubtitleObject, &spec.subtitle}})
        if (const ReportObject* o = findObject(model, name); o && std::holds_alternative<TextObject>(*o))
            setObjectText(model, name, escapeLiteral(*text));
    return model;
}

// Returns the line unescaped; it is escaped when it is put into a layout or a model.
std::string listReportSubtitle(const MainWindowState& window, const WorkstationFormat& workstation) {
    return periodText(window.firstDay, window.lastDay, workstation.dateSeparator()) + " - Favorecido: " +
           window.payeeItem;
}

} // namespace kestros::reports
