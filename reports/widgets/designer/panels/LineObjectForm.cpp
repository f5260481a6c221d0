/*
 * Shows one line object and sends each change out as a complete new object. The controls' handlers
 * copy object_, change one property and go through hand(), which drops copies equal to the
 * original. object_ itself changes in show() alone, so the owner must show the object again once
 * an edit is applied.
 */
#include "reports/widgets/designer/panels/LineObjectForm.h"

#include "reports/engine/QtFonts.h"
#include "reports/widgets/designer/panels/BoxFields.h"

#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace kestros::reports {

LineObjectForm::LineObjectForm(QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    box_ = new BoxFields(*form, this);
    // object_ is passed by reference, so later name and box edits start from the object shown at
    // that time.
    forwardBoxEdits(*box_, this, object_, &LineObjectForm::hand);
    width_ = unitSpin(this, 0, 100);
    width_->setObjectName(QStringLiteral("lineWidth"));
    form->addRow(QStringLiteral("Espessura"), width_);
    connect(width_, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        LineObject l = object_;
        l.lineWidth = w;
        hand(std::move(l), QStringLiteral("espessura"));
    });
    colour_ = new QPushButton(QStringLiteral("Cor da linha…"), this);
    colour_->setObjectName(QStringLiteral("lineColour"));
    // In a dialog every push button answers Enter; this one must not, or
    // Enter in any box of the designer would open the colours.
    colour_->setAutoDefault(false);
    form->addRow(QString(), colour_);
    connect(colour_, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(qtColour(object_.colour), this, QStringLiteral("Cor da linha"));
        // getColor() returns an invalid colour when the user cancels.
        if (!c.isValid())
            return;
        LineObject l = object_;
        l.colour = Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                       static_cast<std::uint8_t>(c.blue())};
        hand(std::move(l), QStringLiteral("cor da linha"));
    });
}

void LineObjectForm::show(const LineObject& object) {
    object_ = object;
    box_->show(object.name, object.box);
    // Keeps the thickness, rounded to two decimals by the spin box, from coming back as an edit.
    const QSignalBlocker quiet(width_);
    width_->setValue(object.lineWidth);
}

void LineObjectForm::hand(LineObject after, const QString& what) {
    if (after != object_)
        emit edited(std::move(after), what);
}

} // namespace kestros::reports
