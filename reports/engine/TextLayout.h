#pragma once

#include "reports/engine/TextMeasurer.h"
#include "reports/model/TextObject.h"
#include "reports/pages/PageItems.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace kestros::reports {

struct TextFlow {
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool clipped = true;
    Padding padding;
};

// Breaks a text into the lines that show in `box` and places each: explicit
// line breaks always break; with word wrap, lines break between words (a word
// too long for the box keeps a line of its own). When clipped, lines that
// would not fit wholly below the first are dropped.
std::vector<TextLine> layoutText(const QString& text, const QRectF& box, const TextFlow& flow, const FontSpec& font,
                                 const TextMeasurer& measurer);

// Whether the lines show the whole text, or some was left out for want of height.
bool showsWholeText(const QString& text, const std::vector<TextLine>& lines);

// When a clipped text shows less than all of it (lines dropped for want of
// height), its last shown line ends in an ellipsis, shortened until it fits:
// `text` becomes what shows, so a reader of the file sees what the page shows.
void markCutText(QString& text, std::vector<TextLine>& lines, const QRectF& box, const TextFlow& flow,
                 const FontSpec& font, const TextMeasurer& measurer);

// The widest of the text's lines, unbroken: what an object as wide as its text
// needs inside its padding.
double naturalWidth(const QString& text, const FontSpec& font, const TextMeasurer& measurer);

} // namespace kestros::reports
