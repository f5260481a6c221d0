/*
 * Builds the objects, bands and blank layout that the designer inserts, with their starting names
 * and sizes. The functions keep no state and know nothing of names already in use, so the caller
 * passes in a finished name. Only blankReport numbers its bands itself.
 */
#include "reports/widgets/designer/NewObjects.h"

#include <algorithm>

namespace kestros::reports {
namespace {

constexpr double kLineHeight = 20;
constexpr double kNewWidth = 100;

} // namespace

// A frame is a text object with its sides drawn, so it shares the text stem.
std::string_view nameStem(NewObjectKind kind) { return kind == NewObjectKind::Line ? "Line" : "Memo"; }

std::string_view bandNameStem(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return "ReportTitle";
    case BandKind::PageHeader:
        return "PageHeader";
    case BandKind::MasterData:
        return "MasterData";
    case BandKind::ReportSummary:
        return "ReportSummary";
    case BandKind::PageFooter:
        break;
    }
    return "PageFooter";
}

double defaultBandHeight(BandKind kind) {
    return kind == BandKind::MasterData || kind == BandKind::PageFooter ? 20 : 40;
}

ReportObject newObject(NewObjectKind kind, std::string name, QPointF at) {
    if (kind == NewObjectKind::Line) {
        LineObject line;
        line.name = std::move(name);
        // Height 0 makes the line horizontal, running 100 to the right of `at`.
        line.box = Box{at.x(), at.y(), kNewWidth, 0};
        return line;
    }
    TextObject text;
    text.name = std::move(name);
    text.box = Box{at.x(), at.y(), kNewWidth, kLineHeight};
    if (kind == NewObjectKind::Frame) {
        text.box.height = 2 * kLineHeight;
        Frame frame;
        frame.top.visible = frame.bottom.visible = frame.left.visible = frame.right.visible = true;
        text.frame = frame;
    }
    return text;
}

std::string fieldExpression(std::string_view alias, std::string_view field) {
    return "[" + std::string(alias) + ".\"" + std::string(field) + "\"]";
}

TextObject boundText(std::string name, std::string_view alias, std::string_view field, QPointF at,
                     double bandHeight) {
    TextObject text;
    text.name = std::move(name);
    text.text = fieldExpression(alias, field);
    // A band 12 high gets a text 12 high and a band 40 high gets one of 20. A height of zero or
    // less sets no limit and also gives 20.
    const double height = bandHeight > 0 ? std::min(kLineHeight, bandHeight) : kLineHeight;
    text.box = Box{at.x(), at.y(), kNewWidth, height};
    return text;
}

Report blankReport(const std::string& alias) {
    Report report;
    for (BandKind kind : {BandKind::PageHeader, BandKind::MasterData, BandKind::PageFooter}) {
        Band band;
        band.kind = kind;
        // The layout starts empty, so the fixed number cannot clash: PageHeader1, MasterData1,
        // PageFooter1.
        band.name = std::string(bandNameStem(kind)) + "1";
        band.height = defaultBandHeight(kind);
        if (kind == BandKind::MasterData)
            band.dataAlias = alias;
        report.bands.push_back(std::move(band));
    }
    return report;
}

} // namespace kestros::reports
