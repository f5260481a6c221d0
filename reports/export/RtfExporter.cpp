#include "reports/export/RtfExporter.h"

#include "reports/engine/PageComposer.h"
#include "reports/model/Units.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"
#include "reports/pages/PreparedReport.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace kestros::reports {
namespace {

constexpr double kTwipsPerUnit = 15; // 1440 twips to the inch, 96 units
// A word processor's font may run a little wider than ours: a frame leaves
// room so a line never breaks in two.
constexpr double kFrameSlack = 1.15;

long twips(double units) { return std::lround(units * kTwipsPerUnit); }

std::string num(long v) { return std::to_string(v); }

// RTF is 7-bit: other characters go as \uN with "?" for readers that cannot.
void appendRtfText(std::string& out, QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0x80) {
            out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + '?';
        }
    }
}

// The fonts and colours of the document's tables, by their place in them.
// Known from the styles and the layout before the first page, since the
// tables head the file.
class Tables {
public:
    explicit Tables(const PreparedReport& report) {
        for (const PreparedStyle& s : report.styles()) {
            fonts_.try_emplace(s.font.family, static_cast<int>(fonts_.size()));
            addColour(s.font.colour);
        }
        for (const BandTemplate& b : report.bands())
            for (const ObjectTemplate& o : b.objects) {
                addColour(o.colour);
                for (const FrameLine* edge : {&o.frame.top, &o.frame.bottom, &o.frame.left, &o.frame.right})
                    addColour(edge->colour);
            }
    }
    int fontOf(const std::string& family) const {
        const auto at = fonts_.find(family);
        return at == fonts_.end() ? 0 : at->second;
    }
    // 0 is the reader's automatic colour, for one the layout never named.
    int colourOf(const Rgb& c) const {
        const auto at = std::find(colours_.begin(), colours_.end(), c);
        return at == colours_.end() ? 0 : static_cast<int>(at - colours_.begin()) + 1;
    }
    std::string header() const {
        std::string out = "{\\fonttbl";
        std::vector<const std::string*> byIndex(fonts_.size());
        for (const auto& [family, index] : fonts_)
            byIndex[static_cast<std::size_t>(index)] = &family;
        for (std::size_t i = 0; i < byIndex.size(); ++i) {
            out += "{\\f" + std::to_string(i) + "\\fswiss\\fcharset0 ";
            appendRtfText(out, QString::fromStdString(*byIndex[i]));
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (const Rgb& c : colours_)
            out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
                   std::to_string(c.blue) + ';';
        return out + "}\n";
    }

private:
    void addColour(const Rgb& c) {
        if (colourOf(c) == 0)
            colours_.push_back(c);
    }

    std::map<std::string, int> fonts_;
    std::vector<Rgb> colours_;
};

// A frame at a place of the page, in twips from the paper's top left.
std::string frame(double left, double top, double width, double height, bool exact) {
    return "\\pard\\plain\\pvpg\\phpg\\posx" + num(twips(std::max(0.0, left))) + "\\posy" +
           num(twips(std::max(0.0, top))) + "\\absw" + num(std::max(1L, twips(width))) + "\\absh" +
           (exact ? "-" : "") + num(std::max(1L, twips(height))) + "\\nowrap";
}

void appendLine(std::string& out, const PlacedText& t, const TextLine& l, const PreparedReport& report,
                const Tables& tables) {
    const FontSpec& font = report.styles()[t.style].font;
    const double width = l.width * kFrameSlack + 4;
    double left = l.x;
    const char* align = "\\ql";
    if (t.hAlign == HAlign::Right) {
        left = l.x + l.width - width;
        align = "\\qr";
    } else if (t.hAlign == HAlign::Center) {
        left = l.x + l.width / 2 - width / 2;
        align = "\\qc";
    }
    out += frame(left, l.baseline - t.ascent, width, t.ascent + t.descent, false);
    out += align;
    out += "\\f" + std::to_string(tables.fontOf(font.family)) + "\\fs" + num(std::lround(font.size * t.fontScale * 1.5)) +
           "\\cf" + std::to_string(tables.colourOf(font.colour));
    if (font.bold)
        out += "\\b";
    if (font.italic)
        out += "\\i";
    if (font.underline)
        out += "\\ul";
    out += ' ';
    appendRtfText(out, t.line(l));
    out += "\\par\n";
}

void appendRule(std::string& out, const PlacedLine& l, const Tables& tables) {
    const bool across = std::abs(l.from.y() - l.to.y()) < 0.01;
    const bool down = std::abs(l.from.x() - l.to.x()) < 0.01;
    if (!across && !down)
        return;
    const std::string border = "\\brdrs\\brdrw" + num(std::clamp(twips(l.width), 1L, 75L)) + "\\brdrcf" +
                               std::to_string(tables.colourOf(l.colour));
    if (across)
        out += frame(std::min(l.from.x(), l.to.x()), l.from.y() - l.width / 2, std::abs(l.to.x() - l.from.x()),
                     0.1, true) + "\\brdrt" + border;
    else
        out += frame(l.from.x() - l.width / 2, std::min(l.from.y(), l.to.y()), 0.1, std::abs(l.to.y() - l.from.y()),
                     true) + "\\brdrl" + border;
    out += "\\fs2\\par\n";
}

// A section per page. Readers anchor frames to the plain paragraph that
// follows them, so each page ends with one: without it the page's frames
// would move to the next page.
std::string pageRtf(const PageItems& page, const PreparedReport& report, const Tables& tables, bool first) {
    std::string out = first ? "\\sectd\n" : "\\sect\\sectd\\sbkpage\n";
    for (const PlacedText& t : page.texts)
        for (const TextLine& l : t.lines)
            if (l.length > 0)
                appendLine(out, t, l, report, tables);
    for (const PlacedLine& l : page.lines)
        appendRule(out, l, tables);
    return out + "\\pard\\plain\\fs2\\par\n";
}

std::string documentHead(const PreparedReport& report, const Tables& tables, const QString& title) {
    const PageSetup& p = report.page();
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.header() + "{\\info{\\title ";
    appendRtfText(out, title);
    out += "}}\n\\paperw" + num(twips(report.paperWidth())) + "\\paperh" + num(twips(report.paperHeight())) +
           "\\margl" + num(twips(mmToUnits(p.margins.left))) + "\\margr" + num(twips(mmToUnits(p.margins.right))) +
           "\\margt" + num(twips(mmToUnits(p.margins.top))) + "\\margb" +
           num(twips(mmToUnits(p.margins.bottom))) + (p.orientation == Orientation::Landscape ? "\\landscape" : "") +
           "\n";
    return out;
}

} // namespace

ExportResult RtfExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                    const TextMeasurer& measurer, ExportProgress* progress) const {
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    QSaveFile file(options.fileName);
    // The tables head the file: they are complete from the styles and layout.
    const Tables tables(report);
    return writePageByPage(
        file, documentHead(report, tables, options.title), pages.size(),
        [&](std::size_t i) { return pageRtf(composePage(report, pages[i], measurer), report, tables, i == 0); },
        "}\n", progress);
}

} // namespace kestros::reports
