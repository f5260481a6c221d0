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

// A spin box for report units and sizes as the designer shows them: two
// decimals, and a value only once the user is done typing.
QDoubleSpinBox* unitSpin(QWidget* parent, double minimum, double maximum);

} // namespace kestros::reports
