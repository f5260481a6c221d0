#pragma once

#include "reports/model/PageSetup.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace kestros::reports {

// Paper, orientation and margins. OK keeps the dialog open, with a message,
// while the margins leave no room on the paper.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);
    PageSetup page() const;

    void accept() override;

private:
    void paperChosen();

    PageSetup page_;
    QComboBox* paper_;
    QComboBox* orientation_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QDoubleSpinBox* margins_[4];
};

} // namespace kestros::reports
