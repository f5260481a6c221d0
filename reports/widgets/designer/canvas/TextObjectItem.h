#pragma once

#include "reports/widgets/designer/canvas/ObjectItem.h"

#include <QFont>
#include <QString>

#include <optional>

namespace kestros::reports {

// A text object (and a frame, which is one without text) as it will print:
// its text as written, fields in brackets and all, in its font, aligned in its
// box, with its fill and its frame's sides. An object with no frame gets a
// faint outline so that it can be found.
class TextObjectItem : public ObjectItem {
public:
    TextObjectItem(const TextObject& object, const Report& report) { setObject(object, report); }

protected:
    void adopt(const ReportObject& object, const Report& report) override;
    void paintObject(QPainter& painter) const override;
    std::vector<Grip> grips() const override;

private:
    const QFont& fontFor(const QPaintDevice& device) const;

    QString text_;
    FontSpec font_;
    Frame frame_;
    std::optional<Rgb> fill_;
    int alignment_ = 0;
    bool wordWrap_ = true;
    Padding padding_;
    mutable QFont qfont_; // for the device's resolution below
    mutable int qfontDpi_ = 0;
};

} // namespace kestros::reports
