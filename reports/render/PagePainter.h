#pragma once

#include "reports/pages/PageItems.h"
#include "reports/pages/PreparedReport.h"

#include <QFont>
#include <QRawFont>

#include <vector>

class QPainter;

namespace kestros::reports {

// Paints composed pages: the one painter behind the screen, the printer, PDF
// and images. It paints the page's content only (no paper, no shadow), in
// report units from the paper's top left: call useReportUnits first, or set
// up any transform of your own (a zoomed preview) that maps units to pixels.
class PagePainter {
public:
    explicit PagePainter(const PreparedReport& report) : report_(report) {}

    void paint(QPainter& painter, const PageItems& page) const;

private:
    // A style's font on the painter's device, and the same font as glyphs.
    struct DeviceFont {
        QFont font;
        QRawFont glyphs;
    };
    std::vector<DeviceFont> fontsFor(const QPainter& painter) const;
    void paintText(QPainter& painter, const PlacedText& text, const DeviceFont& font) const;
    static void paintLine(QPainter& painter, const PlacedLine& line);

    const PreparedReport& report_;
};

// Scales the painter so that one report unit is 1/96 inch on its device.
void useReportUnits(QPainter& painter);

} // namespace kestros::reports
