#pragma once

#include "reports/engine/TextMeasurer.h"
#include "reports/pages/PageItems.h"
#include "reports/pages/PreparedReport.h"

#include <QRectF>

namespace kestros::reports {

// Lays out one prepared page for output: each band instance's objects with
// their texts written, anchored to the band, as wide as their text where asked,
// broken into lines; frames become lines. Items come in reading order, which is
// also the order a find walks. Safe on any thread, with a measurer of its own.
PageItems composePage(const PreparedReport& report, std::size_t pageIndex, const TextMeasurer& measurer);

// Where characters [offset, offset + length) of a placed text stand, for
// lighting up a find hit; empty when they are not on a line that shows.
QRectF textRangeRect(const PreparedReport& report, const PlacedText& text, qsizetype offset, qsizetype length,
                     const TextMeasurer& measurer);

} // namespace kestros::reports
