#pragma once

#include "reports/model/Box.h"

#include <QObject>

#include <string>
#include <utility>
#include <vector>

class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace kestros::reports {

// The rows every object's properties start with: its name and its box. Each
// change is handed on as the whole new box (or name), the other values as
// they were, so what the user did not touch keeps every digit it had.
class BoxFields : public QObject {
    Q_OBJECT
public:
    BoxFields(QFormLayout& form, QWidget* parent);

    void show(const std::string& name, const Box& box);

signals:
    void nameEdited(const QString& name);
    void boxEdited(const kestros::reports::Box& box);

private:
    void addSpin(QFormLayout& form, const QString& label, const char* objectName, double minimum,
                 double Box::*member);

    QLineEdit* name_;
    Box box_;
    std::vector<std::pair<QDoubleSpinBox*, double Box::*>> spins_;
};

// Hands a form's object on, renamed or with its new box, to the form's
// `hand(object, what)`; `shown` is the object the form shows, read at the time.
template <typename Form, typename Object>
void forwardBoxEdits(BoxFields& fields, Form* form, const Object& shown,
                     void (Form::*hand)(Object, const QString&)) {
    QObject::connect(&fields, &BoxFields::nameEdited, form, [form, &shown, hand](const QString& name) {
        Object o = shown;
        o.name = name.toStdString();
        (form->*hand)(std::move(o), QStringLiteral("renomear"));
    });
    QObject::connect(&fields, &BoxFields::boxEdited, form, [form, &shown, hand](const Box& box) {
        Object o = shown;
        o.box = box;
        (form->*hand)(std::move(o), QStringLiteral("posição e tamanho"));
    });
}

// A spin box for report units and sizes as the designer shows them: two
// decimals, and a value only once the user is done typing.
QDoubleSpinBox* unitSpin(QWidget* parent, double minimum, double maximum);

} // namespace kestros::reports
