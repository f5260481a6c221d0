#pragma once

#include "reports/model/Appearance.h"
#include "reports/model/Band.h"
#include "reports/model/TextObject.h"
#include "reports/pages/BandTemplate.h"
#include "reports/pages/PageContent.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestros::reports {

// The output-independent content of one page: texts laid out in lines, and
// lines (frames among them), all in report units from the paper's top left.
// Screen, printer, PDF, images and the other exports all start from this.

struct TextLine {
    qsizetype start = 0; // in PlacedText::text
    qsizetype length = 0;
    double x = 0;
    double baseline = 0;
    double width = 0;
};

struct PlacedText {
    ItemRef ref;
    BandKind band = BandKind::MasterData;
    std::uint16_t bandTemplate = 0;    // with ref.object, names its object in PreparedReport::bands()
    QRectF box;
    StyleId style = 0;
    HAlign hAlign = HAlign::Left;
    bool clipped = true;
    std::optional<Rgb> fill;
    QString text;
    std::vector<TextLine> lines; // the lines that show, placed
    double fontScale = 1.0;      // below 1 when drawn smaller to fit its box across
    double ascent = 0;           // of its font as drawn, for the lines' extent
    double descent = 0;

    QStringView line(const TextLine& l) const { return QStringView(text).mid(l.start, l.length); }
};

struct PlacedLine {
    QPointF from;
    QPointF to;
    double width = 1;
    Rgb colour;
};

struct PlacedBand {
    BandKind kind = BandKind::MasterData;
    std::uint16_t band = 0;      // template index
    std::uint32_t row = kNoRow;  // master data: the data row (0-based, in print order)
    QRectF area;
    std::size_t firstText = 0;   // its texts in PageItems::texts
    std::size_t textCount = 0;
};

struct PageItems {
    std::size_t index = 0;
    QSizeF paperSize;
    std::vector<PlacedBand> bands;
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
};

} // namespace kestros::reports
