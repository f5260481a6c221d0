#include "reports/engine/PageComposer.h"

#include "reports/engine/TextLayout.h"
#include "reports/model/Units.h"

#include <algorithm>
#include <cmath>

namespace kestros::reports {
namespace {

// An object's box on the page: anchored to its band and, when it is as wide
// as its text, given that width first.
QRectF placedBox(const ObjectTemplate& o, const BandTemplate& band, QPointF bandOrigin, double textWidth) {
    double left = o.box.left;
    // The width has to be settled before the anchor uses it. In a band 700 wide, a text of 96 with
    // padding 2 makes a box of 100, which stands at 600 when anchored right and at 300 when
    // centred. Anchoring to the band's width overrides the automatic width as well.
    double width = o.autoWidth ? textWidth + 2 * o.padding.x : o.box.width;
    switch (o.anchor) {
    case BandAnchor::None:
        break;
    case BandAnchor::Left:
        left = 0;
        break;
    case BandAnchor::Right:
        left = band.width - width;
        break;
    case BandAnchor::Center:
        left = (band.width - width) / 2;
        break;
    case BandAnchor::Width:
        left = 0;
        width = band.width;
        break;
    }
    return QRectF(bandOrigin.x() + left, bandOrigin.y() + o.box.top, width, o.box.height);
}

// Adds a line for each visible side. QRectF's right and bottom are the true edges (x + width, y +
// height), so the lines meet at the corners of the box.
void addFrame(std::vector<PlacedLine>& lines, const QRectF& r, const Frame& f) {
    const auto edge = [&](const FrameLine& l, QPointF a, QPointF b) {
        if (l.visible)
            lines.push_back(PlacedLine{a, b, l.width, l.colour});
    };
    edge(f.top, r.topLeft(), r.topRight());
    edge(f.bottom, r.bottomLeft(), r.bottomRight());
    edge(f.left, r.topLeft(), r.bottomLeft());
    edge(f.right, r.topRight(), r.bottomRight());
}

// A figure drawn smaller stays readable down to about half its size (7 or 8
// px of the statement's 13); one that needs less gets a wider box.
constexpr double kSmallestFontScale = 0.55;

double widestLine(const std::vector<TextLine>& lines) {
    double widest = 0;
    for (const TextLine& l : lines)
        widest = std::max(widest, l.width);
    return widest;
}

// A clipped box would cut a line wider than itself, or leave out the lines
// below its height, and a cut amount reads as another amount. Such a text is
// drawn smaller until it shows whole, a whole pixel
// at a time (fonts are measured at whole pixel sizes, so a size between two
// would print wider or narrower than measured), down to kSmallestFontScale;
// past that its box widens, away from the side it is aligned to, so that
// nothing is cut across (what still does not show below is marked by
// markCutText).
void fitToBox(PlacedText& t, FontSpec& font, const TextFlow& flow, const TextMeasurer& measurer) {
    if (!flow.clipped)
        return;
    const double inner = t.box.width() - 2 * flow.padding.x;
    const auto fits = [&] { return widestLine(t.lines) <= inner + kUnitEpsilon && showsWholeText(t.text, t.lines); };
    if (fits())
        return;
    const double designed = font.size;
    const double smallest = designed * kSmallestFontScale;
    for (double size = std::ceil(designed - kUnitEpsilon) - 1; !fits() && size >= smallest; size -= 1) {
        font.size = size;
        t.fontScale = size / designed;
        t.lines = layoutText(t.text, t.box, flow, font, measurer);
    }
    const double missing = widestLine(t.lines) - inner;
    if (missing <= kUnitEpsilon)
        return;
    switch (flow.hAlign) {
    case HAlign::Left:
        t.box.setRight(t.box.right() + missing);
        break;
    case HAlign::Right:
        t.box.setLeft(t.box.left() - missing);
        break;
    case HAlign::Center:
        t.box.adjust(-missing / 2, 0, missing / 2, 0);
        break;
    }
    t.lines = layoutText(t.text, t.box, flow, font, measurer);
}

class Composer {
public:
    Composer(const PreparedReport& report, const TextMeasurer& measurer, PageItems& out)
        : report_(report), measurer_(measurer), out_(out) {}

    void band(const PageContent& page, std::uint32_t instance) {
        const BandInstance& b = page.bands[instance];
        const BandTemplate& t = report_.bands()[b.band];
        for (std::uint32_t r = 0; r < b.rowCount; ++r) {
            // One instance stands for a run of rows stacked without gaps: with a top of 40 and a
            // height of 20, row 2 starts at 80 below the top margin.
            const QPointF origin(report_.marginLeft() + t.left, report_.marginTop() + b.top + t.height * r);
            // Only master data carries a row number; other bands get kNoRow. firstText is taken
            // before the objects are added and textCount after, so a band's texts are one unbroken
            // stretch of out_.texts.
            PlacedBand placed{t.kind, b.band, t.kind == BandKind::MasterData ? b.firstRow + r : kNoRow,
                              QRectF(origin, QSizeF(t.width, t.height)), out_.texts.size(), 0};
            for (std::uint16_t o = 0; o < t.objects.size(); ++o)
                object(page, ItemRef{instance, r, o}, t, origin);
            placed.textCount = out_.texts.size() - placed.firstText;
            out_.bands.push_back(placed);
        }
    }

private:
    void object(const PageContent& page, const ItemRef& ref, const BandTemplate& band, QPointF origin) {
        const ObjectTemplate& o = band.objects[ref.object];
        if (o.kind == ObjectKind::Line) {
            const QRectF r = placedBox(o, band, origin, 0);
            out_.lines.push_back(PlacedLine{r.topLeft(), r.bottomRight(), o.lineWidth, o.colour});
            return;
        }
        utf8_.clear();
        report_.appendText(page, ref, utf8_);
        PlacedText t;
        t.ref = ref;
        t.band = band.kind;
        t.bandTemplate = page.bands[ref.instance].band;
        t.style = o.style;
        t.hAlign = o.hAlign;
        t.clipped = o.clipped;
        const PreparedStyle& style = report_.styles()[o.style];
        t.fill = style.fill;
        t.text = QString::fromUtf8(utf8_);
        t.box = placedBox(o, band, origin, o.autoWidth ? naturalWidth(t.text, style.font, measurer_) : 0);
        const TextFlow flow{o.hAlign, o.vAlign, o.wordWrap, o.clipped, o.padding};
        FontSpec font = style.font;
        t.lines = layoutText(t.text, t.box, flow, font, measurer_);
        fitToBox(t, font, flow, measurer_);
        markCutText(t.text, t.lines, t.box, flow, font, measurer_);
        const FontMetrics m = measurer_.metrics(font);
        t.ascent = m.ascent;
        t.descent = m.descent;
        addFrame(out_.lines, t.box, o.frame);
        out_.texts.push_back(std::move(t));
    }

    const PreparedReport& report_;
    const TextMeasurer& measurer_;
    PageItems& out_;
    // Reused from text to text to save allocations; object() clears it before each use.
    std::string utf8_;
};

} // namespace

PageItems composePage(const PreparedReport& report, std::size_t pageIndex, const TextMeasurer& measurer) {
    const PageContent page = report.pageContent(pageIndex);
    PageItems items;
    items.index = pageIndex;
    items.paperSize = QSizeF(report.paperWidth(), report.paperHeight());
    Composer composer(report, measurer, items);
    for (std::uint32_t i = 0; i < page.bands.size(); ++i)
        composer.band(page, i);
    return items;
}

QRectF textRangeRect(const PreparedReport& report, const PlacedText& text, qsizetype offset, qsizetype length,
                     const TextMeasurer& measurer) {
    const FontSpec& font = report.styles()[text.style].font;
    const FontMetrics m = measurer.metrics(font);
    for (const TextLine& l : text.lines) {
        // An empty line counts as one character long, so an offset at its start still finds it and
        // gives a rectangle without width. An offset between two lines finds none.
        if (offset < l.start || offset >= l.start + std::max<qsizetype>(l.length, 1))
            continue;
        // The range is cut at the end of its first line: on a line starting at 10 with 5
        // characters, offset 13 and length 4 cover only 2.
        const qsizetype count = std::min(length, l.start + l.length - offset);
        const double x = l.x + measurer.width(font, QStringView(text.text).mid(l.start, offset - l.start));
        const double w = measurer.width(font, QStringView(text.text).mid(offset, count));
        return QRectF(x, l.baseline - m.ascent, w, m.ascent + m.descent);
    }
    return {};
}

} // namespace kestros::reports
