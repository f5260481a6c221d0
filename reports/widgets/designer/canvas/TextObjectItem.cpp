/*
 * Draws a text object on the design canvas. Taking over an object settles its font, frame and fill
 * once, from the object itself, its style or a default, and the paint step then uses only those
 * stored results. The screen font is the exception: it depends on the paint device, so it is built
 * at the first paint and kept until the object or the resolution changes.
 */
#include "reports/widgets/designer/canvas/TextObjectItem.h"

#include "reports/engine/QtFonts.h"
#include "reports/engine/QtTextMeasurer.h"
#include "reports/engine/TextLayout.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace kestros::reports {
namespace {

int qtAlignment(HAlign h, VAlign v) {
    int a = h == HAlign::Right ? Qt::AlignRight : h == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= v == VAlign::Bottom ? Qt::AlignBottom : v == VAlign::Center ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}

// The flat cap ends the line exactly at the corner points instead of half a line width beyond
// them.
void drawEdge(QPainter& painter, const FrameLine& edge, QPointF from, QPointF to) {
    if (!edge.visible)
        return;
    QPen pen(qtColour(edge.colour));
    pen.setWidthF(edge.width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

} // namespace

void TextObjectItem::adopt(const ReportObject& object, const Report& report) {
    const auto& text = std::get<TextObject>(object);
    // An empty or unknown style name leaves this null, and the choices below then fall through to
    // the default font, an empty frame and no fill.
    const TextStyle* style = text.style.empty() ? nullptr : findStyle(report, text.style);
    text_ = QString::fromStdString(text.text);
    font_ = text.font ? *text.font : style ? style->font : report.defaultFont;
    frame_ = text.frame ? *text.frame : style ? style->frame : Frame{};
    fill_ = text.fill ? text.fill : style ? style->fill : std::nullopt;
    alignment_ = qtAlignment(text.hAlign, text.vAlign);
    wordWrap_ = text.wordWrap;
    padding_ = text.padding;
    // Zero marks the cached QFont as out of date, so fontFor() rebuilds it from the new font_.
    qfontDpi_ = 0;
    // Printed as wide as its text, so drawn so: the stored box is only the
    // width of the text it was made with, and an edited text outgrows it.
    static const QtTextMeasurer measurer;
    // Padding counts on both sides: a text 80 wide with a horizontal padding of 2 gives 84.
    // Without autoWidth the empty value clears a width set earlier.
    setNaturalWidth(text.autoWidth ? std::optional<double>(naturalWidth(text_, font_, measurer) + 2 * padding_.x)
                                   : std::nullopt);
    // Half of the widest line lies outside the box, plus 1 to spare: a width of 4 gives a margin
    // of 3. Hidden sides count too.
    setPaintMargin(1 + std::max({frame_.top.width, frame_.bottom.width, frame_.left.width, frame_.right.width}) / 2);
}

const QFont& TextObjectItem::fontFor(const QPaintDevice& device) const {
    if (qfontDpi_ != device.logicalDpiY()) {
        qfont_ = qtFont(font_, device);
        qfontDpi_ = device.logicalDpiY();
    }
    return qfont_;
}

void TextObjectItem::paintObject(QPainter& painter) const {
    const QRectF r = shownRect();
    if (fill_)
        painter.fillRect(r, qtColour(*fill_));
    if (!frame_.any()) {
        // Width 0 is a cosmetic pen, one pixel wide at any zoom.
        painter.setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
    if (!text_.isEmpty()) {
        painter.save();
        // The clip is undone by restore() before the edges are drawn, since it would cut off their
        // outer half.
        painter.setClipRect(r, Qt::IntersectClip);
        painter.setFont(fontFor(*painter.device()));
        painter.setPen(qtColour(font_.colour));
        const QRectF inner = r.adjusted(padding_.x, padding_.y, -padding_.x, -padding_.y);
        painter.drawText(inner, alignment_ | (wordWrap_ ? Qt::TextWordWrap : 0), text_);
        painter.restore();
    }
    drawEdge(painter, frame_.top, r.topLeft(), r.topRight());
    drawEdge(painter, frame_.bottom, r.bottomLeft(), r.bottomRight());
    drawEdge(painter, frame_.left, r.topLeft(), r.bottomLeft());
    drawEdge(painter, frame_.right, r.topRight(), r.bottomRight());
}

std::vector<Grip> TextObjectItem::grips() const {
    return {Grip::TopLeft, Grip::Top,    Grip::TopRight,   Grip::Right,
            Grip::BottomRight, Grip::Bottom, Grip::BottomLeft, Grip::Left};
}

} // namespace kestros::reports
