#include "reports/engine/QtTextMeasurer.h"

#include "reports/engine/QtFonts.h"
#include "reports/model/Units.h"

#include <cmath>

namespace kestros::reports {

QtTextMeasurer::QtTextMeasurer() : device_(1, 1, QImage::Format_RGB32) {
    const int dotsPerMeter = static_cast<int>(std::lround(kUnitsPerInch / 0.0254));
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

const QFontMetricsF& QtTextMeasurer::metricsOf(const FontSpec& font) const {
    if (lastMetrics_ && last_ == font)
        return *lastMetrics_;
    const Key key{font.family, font.size, font.bold, font.italic, font.underline};
    auto& slot = cache_[key];
    if (!slot)
        slot = std::make_unique<QFontMetricsF>(qtFont(font, device_), &device_);
    last_ = font;
    lastMetrics_ = slot.get();
    return *slot;
}

FontMetrics QtTextMeasurer::metrics(const FontSpec& font) const {
    const QFontMetricsF& m = metricsOf(font);
    return FontMetrics{m.ascent(), m.descent(), m.height()};
}

double QtTextMeasurer::width(const FontSpec& font, QStringView text) const {
    return metricsOf(font).horizontalAdvance(text.toString());
}

} // namespace kestros::reports
