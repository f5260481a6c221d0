#pragma once

#include "reports/engine/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>

#include <map>
#include <memory>
#include <tuple>

namespace kestros::reports {

// Measures with Qt's font metrics on a 96 dpi device, so that a unit is a
// pixel. Keeps the metrics of each font it met; not for two threads at once.
class QtTextMeasurer final : public TextMeasurer {
public:
    QtTextMeasurer();
    FontMetrics metrics(const FontSpec& font) const override;
    double width(const FontSpec& font, QStringView text) const override;

private:
    using Key = std::tuple<std::string, double, bool, bool, bool>;
    const QFontMetricsF& metricsOf(const FontSpec& font) const;

    QImage device_;
    mutable std::map<Key, std::unique_ptr<QFontMetricsF>> cache_;
    mutable FontSpec last_;
    mutable const QFontMetricsF* lastMetrics_ = nullptr;
};

} // namespace kestros::reports
