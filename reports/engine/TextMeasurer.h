#pragma once

#include "reports/model/Appearance.h"

#include <QStringView>

#include <memory>

namespace kestros::reports {

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double height = 0; // from one line's top to the next
};

// Measures text in report units. Production measures with Qt's font metrics
// (QtTextMeasurer); tests use FixedTextMeasurer, whose numbers they can work
// out by hand. Implementations may cache: use one per thread.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual FontMetrics metrics(const FontSpec& font) const = 0;
    virtual double width(const FontSpec& font, QStringView text) const = 0;
    // A measurer that measures as this one does, for another thread.
    virtual std::unique_ptr<TextMeasurer> another() const = 0;
};

// Every character is half the font's size wide; ascent 0.8, descent 0.2 and
// line height 1.0 of its size.
class FixedTextMeasurer final : public TextMeasurer {
public:
    FontMetrics metrics(const FontSpec& font) const override {
        return FontMetrics{0.8 * font.size, 0.2 * font.size, font.size};
    }
    double width(const FontSpec& font, QStringView text) const override {
        return 0.5 * font.size * static_cast<double>(text.size());
    }
    std::unique_ptr<TextMeasurer> another() const override { return std::make_unique<FixedTextMeasurer>(); }
};

} // namespace kestros::reports
