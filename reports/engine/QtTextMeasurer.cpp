/*
 * Turns text into widths by adding up the advances of its characters, with advances and line
 * metrics kept once per font. Both queries go through fontOf, which builds a font's entry on first
 * request and afterwards finds it in the cache. The queries are const yet write that cache and the
 * last-font shortcut, so they share changing state.
 */
#include "reports/engine/QtTextMeasurer.h"

#include "reports/engine/QtFonts.h"
#include "reports/model/Units.h"

#include <cmath>

namespace kestros::reports {

QtTextMeasurer::Font::Font(const QFont& f, const QPaintDevice* device)
    : metrics(f, device), lineMetrics{metrics.ascent(), metrics.descent(), metrics.height()} {
    for (std::size_t c = 0; c < latin.size(); ++c)
        latin[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
}

double QtTextMeasurer::Font::advance(char16_t c) {
    if (c < latin.size())
        return latin[c];
    const auto [it, added] = others.try_emplace(c, 0.0);
    if (added)
        it->second = metrics.horizontalAdvance(QChar(c));
    return it->second;
}

QtTextMeasurer::QtTextMeasurer() : device_(1, 1, QImage::Format_RGB32) {
    // QImage takes whole dots per metre: 96 / 0.0254 = 3779.5 becomes 3780, which Qt reads back as
    // 96 dpi.
    const int dotsPerMeter = static_cast<int>(std::lround(kUnitsPerInch / 0.0254));
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

QtTextMeasurer::Font& QtTextMeasurer::fontOf(const FontSpec& font) const {
    if (lastFont_ && last_ == font)
        return *lastFont_;
    const Key key{font.family, font.size, font.bold, font.italic, font.underline};
    auto& slot = cache_[key];
    if (!slot)
        slot = std::make_unique<Font>(qtFont(font, device_), &device_);
    last_ = font;
    // The pointer survives later insertions, because the map holds each Font through a unique_ptr.
    lastFont_ = slot.get();
    return *slot;
}

FontMetrics QtTextMeasurer::metrics(const FontSpec& font) const { return fontOf(font).lineMetrics; }

double QtTextMeasurer::width(const FontSpec& font, QStringView text) const {
    Font& f = fontOf(font);
    double w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            w += f.metrics.horizontalAdvance(text.mid(i, 2).toString()); // rare: outside the BMP
            ++i;
            continue;
        }
        w += f.advance(c.unicode());
    }
    return w;
}

} // namespace kestros::reports
