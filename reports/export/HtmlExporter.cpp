/*
 * Turns each report page into a positioned HTML block whose texts and lines are placed absolutely
 * inside it. The head holds one CSS class per prepared style, numbered by its index, and each text
 * names its class by that same index, so both must come from one report's style list. Pages are
 * composed and turned into markup when the page writing loop asks for them, not all beforehand.
 */
#include "reports/export/HtmlExporter.h"

#include "reports/engine/PageComposer.h"
#include "reports/export/XmlText.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"
#include "reports/pages/PreparedReport.h"

#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace kestros::reports {
namespace {

// Rounds to hundredths: 12.3456 becomes 1234.56, then 1235, and is written as 12.35px.
std::string px(double v) { return xmlNumber(std::round(v * 100) / 100) + "px"; }

std::string colour(const Rgb& c) {
    // Room for the # sign, six hex digits and the closing zero, which is what three channels of 0
    // to 255 take.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buf;
}

// A style class per prepared style: the texts then name it rather than
// repeating their font.
std::string styleSheet(const PreparedReport& report) {
    std::string css =
        "body{margin:0;padding:16px 0;background:#8a8a8a}\n"
        ".page{position:relative;overflow:hidden;margin:0 auto 16px;background:#fff;"
        "box-shadow:0 1px 4px rgba(0,0,0,.5);page-break-after:always}\n"
        ".t{position:absolute;margin:0;padding:0}\n"
        ".t.c{overflow:hidden}\n"
        ".t span{position:absolute;white-space:pre}\n"
        ".h{position:absolute;height:0}\n"
        ".v{position:absolute;width:0}\n"
        "@media print{body{padding:0;background:none}.page{margin:0;box-shadow:none}}\n";
    const auto& styles = report.styles();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const FontSpec& f = styles[i].font;
        css += ".s" + std::to_string(i) + "{font-family:\"";
        appendXmlEscaped(css, f.family);
        css += "\",\"Liberation Sans\",Arial,sans-serif;font-size:" + px(f.size) +
               ";color:" + colour(f.colour) + (f.bold ? ";font-weight:bold" : "") +
               (f.italic ? ";font-style:italic" : "") + (f.underline ? ";text-decoration:underline" : "") + "}\n";
    }
    return css;
}

void appendText(std::string& out, const PlacedText& t, const std::vector<PreparedStyle>& styles) {
    out += "<div class=\"t s" + std::to_string(t.style) + (t.clipped ? " c" : "") + "\" style=\"left:" +
           px(t.box.left()) + ";top:" + px(t.box.top()) + ";width:" + px(t.box.width()) +
           ";height:" + px(t.box.height());
    // An inline size beats the one in the style's class, so only scaled texts carry it: a font of
    // size 10 at scale 0.8 gives font-size:8px.
    if (t.fontScale != 1.0)
        out += ";font-size:" + px(styles[t.style].font.size * t.fontScale);
    if (t.fill)
        out += ";background:" + colour(*t.fill);
    out += "\">";
    const double lineHeight = t.ascent + t.descent;
    for (const TextLine& l : t.lines) {
        // An empty line gets no span, and leaving it out moves nothing, as each other line is
        // placed by its own baseline.
        if (l.length == 0)
            continue;
        // Positions count from the box, since the span sits inside the text's block. The top is
        // the baseline less the ascent: with the box at 100, the baseline at 112 and an ascent of
        // 9, the span starts at 3px.
        out += "<span style=\"left:" + px(l.x - t.box.left()) + ";top:" + px(l.baseline - t.ascent - t.box.top()) +
               ";line-height:" + px(lineHeight) + "\">";
        appendXmlEscaped(out, t.line(l).toString().toStdString());
        out += "</span>";
    }
    out += "</div>\n";
}

// Frames and rules are upright; a slanted line, which layouts rarely have,
// goes into a small drawing of its own.
void appendLine(std::string& out, const PlacedLine& l) {
    const std::string border = px(l.width) + " solid " + colour(l.colour);
    // Ends less than 0.01 apart count as level. The block has no height and its top border draws
    // the rule, so it moves up by half the width to stay centred: a line of width 2 at y 50 gets a
    // top of 49px.
    if (std::abs(l.from.y() - l.to.y()) < 0.01) {
        out += "<div class=\"h\" style=\"left:" + px(std::min(l.from.x(), l.to.x())) + ";top:" +
               px(l.from.y() - l.width / 2) + ";width:" + px(std::abs(l.to.x() - l.from.x())) +
               ";border-top:" + border + "\"></div>\n";
    } else if (std::abs(l.from.x() - l.to.x()) < 0.01) {
        out += "<div class=\"v\" style=\"left:" + px(l.from.x() - l.width / 2) + ";top:" +
               px(std::min(l.from.y(), l.to.y())) + ";height:" + px(std::abs(l.to.y() - l.from.y())) +
               ";border-left:" + border + "\"></div>\n";
    } else {
        // The 1 by 1 drawing sits at the page's corner and lets its content overflow, so the line
        // keeps its page coordinates.
        out += "<svg style=\"position:absolute;left:0;top:0;overflow:visible\" width=\"1\" height=\"1\"><line x1=\"" +
               xmlNumber(l.from.x()) + "\" y1=\"" + xmlNumber(l.from.y()) + "\" x2=\"" + xmlNumber(l.to.x()) +
               "\" y2=\"" + xmlNumber(l.to.y()) + "\" stroke=\"" + colour(l.colour) + "\" stroke-width=\"" +
               xmlNumber(l.width) + "\"/></svg>\n";
    }
}

std::string pageHtml(const PageItems& page, const std::vector<PreparedStyle>& styles) {
    std::string out = "<div class=\"page\" id=\"p" + std::to_string(page.index + 1) + "\" style=\"width:" +
                      px(page.paperSize.width()) + ";height:" + px(page.paperSize.height()) + "\">\n";
    for (const PlacedText& t : page.texts)
        appendText(out, t, styles);
    // Lines follow the texts in the markup, so they are painted over the text fills.
    for (const PlacedLine& l : page.lines)
        appendLine(out, l);
    return out + "</div>\n";
}

} // namespace

ExportResult HtmlExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                     const TextMeasurer& measurer, ExportProgress* progress) const {
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    QSaveFile file(options.fileName);
    const std::string head = "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                             xmlEscaped(options.title.toStdString()) + "</title>\n<style>\n" + styleSheet(report) +
                             "</style>\n</head>\n<body>\n";
    return writePageByPage(
        file, head, pages.size(), [&](std::size_t i) { return pageHtml(composePage(report, pages[i], measurer), report.styles()); },
        "</body>\n</html>\n", progress);
}

} // namespace kestros::reports
