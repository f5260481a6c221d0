/*
 * Edits an object's name and box through form rows that report changes but do not store them. box_
 * holds the last box given to show(), and each spin box changes one member of a copy of it. The
 * owner has to call show() again after a change, or the next edit starts from the old box.
 */
#include "reports/widgets/designer/panels/BoxFields.h"

#include "reports/widgets/designer/BoxGeometry.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kestros::reports {

QDoubleSpinBox* unitSpin(QWidget* parent, double minimum, double maximum) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setDecimals(2);
    spin->setKeyboardTracking(false);
    spin->setAccelerated(true);
    return spin;
}

BoxFields::BoxFields(QFormLayout& form, QWidget* parent) : QObject(parent), name_(new QLineEdit(parent)) {
    name_->setObjectName(QStringLiteral("objectName"));
    form.addRow(QStringLiteral("Nome"), name_);
    // editingFinished also comes when the focus leaves an untouched field, hence the check. The
    // flag is cleared before the signal goes out, since a message box opened in answer takes the
    // focus and would set off the same edit again.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        if (name_->isModified()) {
            name_->setModified(false);
            emit nameEdited(name_->text().trimmed());
        }
    });
    addSpin(form, QStringLiteral("Esquerda"), "objectLeft", -kFarthest, &Box::left);
    addSpin(form, QStringLiteral("Topo"), "objectTop", -kFarthest, &Box::top);
    addSpin(form, QStringLiteral("Largura"), "objectWidth", 0, &Box::width);
    addSpin(form, QStringLiteral("Altura"), "objectHeight", 0, &Box::height);
}

void BoxFields::addSpin(QFormLayout& form, const QString& label, const char* objectName, double minimum,
                        double Box::*member) {
    QDoubleSpinBox* spin = unitSpin(form.parentWidget(), minimum, kFarthest);
    spin->setObjectName(QString::fromLatin1(objectName));
    spin->setSuffix(QStringLiteral(" px"));
    form.addRow(label, spin);
    // With a left of 10.123 shown as 10.12, setting the top to 20 sends left 10.123 and top 20.
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, member](double v) {
        Box b = box_;
        b.*member = v;
        emit boxEdited(b);
    });
    spins_.emplace_back(spin, member);
}

void BoxFields::show(const std::string& name, const Box& box) {
    box_ = box;
    const QSignalBlocker quiet(name_);
    name_->setText(QString::fromStdString(name));
    name_->setModified(false);
    for (auto& [spin, member] : spins_) {
        // Without the blocker, showing 10.126 would send 10.13 back as an edit by the user.
        const QSignalBlocker quietSpin(spin);
        spin->setValue(box.*member);
    }
}

} // namespace kestros::reports
