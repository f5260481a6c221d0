#pragma once

#include "reports/engine/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace kestros::reports {

// Measures with Qt's font metrics on a 96 dpi device, so that a unit is a
// pixel. A text's width is the sum of its characters' advances, kept per font
// as they are met: shaping a whole text costs microseconds, and a report
// measures every text of every page. Fonts are drawn without kerning (see
// qtFont), so the sum is what the painter draws. Not for two threads at once.
class QtTextMeasurer final : public TextMeasurer {
public:
    QtTextMeasurer();
    FontMetrics metrics(const FontSpec& font) const override;
    double width(const FontSpec& font, QStringView text) const override;
    std::unique_ptr<TextMeasurer> another() const override { return std::make_unique<QtTextMeasurer>(); }

private:
    struct Font {
        explicit Font(const QFont& f, const QPaintDevice* device);
        double advance(char16_t c);
        QFontMetricsF metrics;
        // Kept, not asked again: every question to Qt's metrics takes the
        // process-wide lock of its font database, which threads measuring
        // pages side by side would queue on.
        FontMetrics lineMetrics;
        std::array<double, 256> latin;
        std::unordered_map<char16_t, double> others;
    };
    using Key = std::tuple<std::string, double, bool, bool, bool>;
    Font& fontOf(const FontSpec& font) const;

    QImage device_;
    mutable std::map<Key, std::unique_ptr<Font>> cache_;
    mutable FontSpec last_; // the font asked for last, most often asked again
    mutable Font* lastFont_ = nullptr;
};

} // namespace kestros::reports
