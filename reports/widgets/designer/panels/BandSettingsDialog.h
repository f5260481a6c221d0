#pragma once

#include "reports/widgets/designer/commands/BandCommands.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace kestros::reports {

class DesignDocument;

// A band's name and height, and for master data the alias whose rows it
// prints (one of the designer's data sources, or any name typed).
class BandSettingsDialog : public QDialog {
    Q_OBJECT
public:
    BandSettingsDialog(const DesignDocument& document, BandKind kind, const std::vector<std::string>& aliases,
                       QWidget* parent = nullptr);
    BandSettings settings() const;

    void accept() override;

private:
    const DesignDocument& document_;
    BandKind kind_;
    BandSettings old_;
    QLineEdit* name_;
    QDoubleSpinBox* height_;
    QComboBox* alias_ = nullptr;
};

} // namespace kestros::reports
