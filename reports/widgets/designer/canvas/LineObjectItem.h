#pragma once

#include "reports/widgets/designer/canvas/ObjectItem.h"

namespace kestros::reports {

// A line from its box's top left to its bottom right corner, grabbed within a
// few units of it, with a grip at each end.
class LineObjectItem : public ObjectItem {
public:
    LineObjectItem(const LineObject& object, const Report& report) { setObject(object, report); }

    QPainterPath shape() const override;

protected:
    void adopt(const ReportObject& object, const Report& report) override;
    void paintObject(QPainter& painter) const override;
    std::vector<Grip> grips() const override { return {Grip::TopLeft, Grip::BottomRight}; }

private:
    double width_ = 1;
    Rgb colour_;
};

} // namespace kestros::reports
