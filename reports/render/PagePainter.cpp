#include "reports/render/PagePainter.h"

#include "reports/engine/QtFonts.h"
#include "reports/model/Units.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace kestros::reports {

void useReportUnits(QPainter& painter) {
    const QPaintDevice& d = *painter.device();
    painter.scale(d.logicalDpiX() / kUnitsPerInch, d.logicalDpiY() / kUnitsPerInch);
}

std::vector<QFont> PagePainter::fontsFor(const QPainter& painter) const {
    std::vector<QFont> fonts;
    fonts.reserve(report_.styles().size());
    for (const PreparedStyle& s : report_.styles())
        fonts.push_back(qtFont(s.font, *painter.device()));
    return fonts;
}

void PagePainter::paint(QPainter& painter, const PageItems& page) const {
    const std::vector<QFont> fonts = fontsFor(painter);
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

} // namespace

void PagePainter::paintText(QPainter& painter, const PlacedText& text, const QFont& font) const {
    if (text.fill)
        painter.fillRect(text.box, qtColour(*text.fill));
    if (text.lines.empty())
        return;
    const bool clip = text.clipped && overflows(text);
    if (clip) {
        painter.save();
        painter.setClipRect(text.box, Qt::IntersectClip);
    }
    if (text.fontScale != 1.0) {
        QFont smaller = font;
        smaller.setPointSizeF(font.pointSizeF() * text.fontScale);
        painter.setFont(smaller);
    } else {
        painter.setFont(font);
    }
    painter.setPen(qtColour(report_.styles()[text.style].font.colour));
    for (const TextLine& l : text.lines)
        painter.drawText(QPointF(l.x, l.baseline), text.line(l).toString());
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
