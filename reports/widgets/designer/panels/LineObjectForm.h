#pragma once

#include "reports/model/Report.h"

#include <QWidget>

class QDoubleSpinBox;
class QPushButton;

namespace kestros::reports {

class BoxFields;

// The properties of a line: name and box, thickness and colour.
class LineObjectForm : public QWidget {
    Q_OBJECT
public:
    explicit LineObjectForm(QWidget* parent = nullptr);
    void show(const LineObject& object);

signals:
    void edited(const kestros::reports::ReportObject& after, const QString& what);

private:
    void hand(LineObject after, const QString& what);

    LineObject object_;
    BoxFields* box_;
    QDoubleSpinBox* width_;
    QPushButton* colour_;
};

} // namespace kestros::reports
