#include "reports/render/PagePainter.h"

#include "reports/engine/QtFonts.h"
#include "reports/model/Units.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kestros::reports {

void useReportUnits(QPainter& painter) {
    const QPaintDevice& d = *painter.device();
    painter.scale(d.logicalDpiX() / kUnitsPerInch, d.logicalDpiY() / kUnitsPerInch);
}

std::vector<PagePainter::DeviceFont> PagePainter::fontsFor(const QPainter& painter) const {
    std::vector<DeviceFont> fonts;
    fonts.reserve(report_.styles().size());
    for (const PreparedStyle& s : report_.styles()) {
        const QFont font(qtFont(s.font, *painter.device()), painter.device());
        fonts.push_back(DeviceFont{font, QRawFont::fromFont(font)});
    }
    return fonts;
}

void PagePainter::paint(QPainter& painter, const PageItems& page) const {
    const std::vector<DeviceFont> fonts = fontsFor(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PlacedText& t : page.texts)
        paintText(painter, t, fonts[t.style]);
    for (const PlacedLine& l : page.lines)
        paintLine(painter, l);
    painter.restore();
}

namespace {

// Clipping costs (a PDF gets a clip path per text), so only texts that reach
// past their box are clipped.
bool overflows(const PlacedText& t) {
    constexpr double slack = 0.01;
    const QRectF& b = t.box;
    for (const TextLine& l : t.lines)
        if (l.x < b.left() - slack || l.x + l.width > b.right() + slack || l.baseline - t.ascent < b.top() - slack ||
            l.baseline + t.descent > b.bottom() + slack)
            return true;
    return false;
}

// A line as glyphs placed one after the other by their advances, which is
// how the line was measured (no kerning, no shaping). Drawing glyphs skips
// Qt's text layout: no itemising, no shaping, and none of the font database's
// process-wide lock that each text drawn takes, which pages drawn on several
// threads at once would queue on. Empty when the font lacks a character, so
// that Qt's text drawing, which falls back to another font, draws that line.
QGlyphRun glyphRunOf(const QRawFont& font, QStringView line, bool underline) {
    QGlyphRun run;
    if (!font.isValid())
        return run;
    QList<quint32> glyphs = font.glyphIndexesForString(line.toString());
    if (glyphs.isEmpty() || std::find(glyphs.cbegin(), glyphs.cend(), 0u) != glyphs.cend())
        return run;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF at;
    for (const QPointF& advance : advances) {
        positions.push_back(at);
        at += advance;
    }
    run.setRawFont(font);
    run.setGlyphIndexes(std::move(glyphs));
    run.setPositions(std::move(positions));
    run.setUnderline(underline);
    return run;
}

} // namespace

void PagePainter::paintText(QPainter& painter, const PlacedText& text, const DeviceFont& font) const {
    if (text.fill)
        painter.fillRect(text.box, qtColour(*text.fill));
    if (text.lines.empty())
        return;
    const bool clip = text.clipped && overflows(text);
    if (clip) {
        painter.save();
        painter.setClipRect(text.box, Qt::IntersectClip);
    }
    QFont drawn = font.font;
    QRawFont glyphs = font.glyphs;
    if (text.fontScale != 1.0) {
        drawn.setPointSizeF(drawn.pointSizeF() * text.fontScale);
        glyphs.setPixelSize(glyphs.pixelSize() * text.fontScale);
    }
    painter.setFont(drawn);
    painter.setPen(qtColour(report_.styles()[text.style].font.colour));
    for (const TextLine& l : text.lines) {
        const QStringView line = text.line(l);
        if (const QGlyphRun run = glyphRunOf(glyphs, line, drawn.underline()); !run.isEmpty())
            painter.drawGlyphRun(QPointF(l.x, l.baseline), run);
        else if (!line.isEmpty())
            painter.drawText(QPointF(l.x, l.baseline), line.toString());
    }
    if (clip)
        painter.restore();
}

void PagePainter::paintLine(QPainter& painter, const PlacedLine& line) {
    QPen pen(qtColour(line.colour));
    pen.setWidthF(line.width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(line.from, line.to);
}

} // namespace kestros::reports
