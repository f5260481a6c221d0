#include "reports/engine/QtFonts.h"

#include "reports/model/Units.h"

#include <QPaintDevice>
#include <QString>

namespace kestros::reports {

QFont qtFont(const FontSpec& font, const QPaintDevice& device) {
    QFont f(QString::fromStdString(font.family));
    // A point size, since pixel sizes are whole numbers: size units at the
    // device's resolution, which the painter's scale then maps back to units.
    const double dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : kUnitsPerInch;
    f.setPointSizeF(font.size * 72.0 / dpi);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false); // a text is then as wide as its characters, which is how it is measured
    return f;
}

} // namespace kestros::reports
