/*
 * Lets the user edit a band's settings without touching the document, which is read just to fill
 * the fields and look up names. The constructor keeps the band's present settings in old_, and
 * settings() builds the result from that copy and the fields. accept() checks the same result
 * before it lets the dialog close.
 */
#include "reports/widgets/designer/panels/BandSettingsDialog.h"

#include "data/ui/UserMessages.h"
#include "reports/widgets/designer/BoxGeometry.h"
#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/DesignerTexts.h"
#include "reports/widgets/designer/panels/BoxFields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace kestros::reports {

BandSettingsDialog::BandSettingsDialog(const DesignDocument& document, BandKind kind,
                                       const std::vector<std::string>& aliases, QWidget* parent)
    : QDialog(parent), document_(document), kind_(kind) {
    setObjectName(QStringLiteral("bandSettings"));
    setWindowTitle(bandKindTitle(kind));
    // The band must exist in the document, as the pointer is used unchecked.
    const Band& band = *document.band(kind);
    old_ = BandSettings{band.name, band.dataAlias, band.height};
    auto* form = new QFormLayout(this);
    name_ = new QLineEdit(QString::fromStdString(band.name), this);
    name_->setObjectName(QStringLiteral("bandName"));
    form->addRow(QStringLiteral("Nome"), name_);
    height_ = unitSpin(this, 0, kFarthest);
    height_->setObjectName(QStringLiteral("bandHeight"));
    height_->setSuffix(QStringLiteral(" px"));
    height_->setValue(band.height);
    form->addRow(QStringLiteral("Altura"), height_);
    if (kind == BandKind::MasterData) {
        alias_ = new QComboBox(this);
        alias_->setObjectName(QStringLiteral("bandData"));
        alias_->setEditable(true);
        for (const std::string& a : aliases)
            alias_->addItem(QString::fromStdString(a));
        // Set after the items are added, because the first item added to an empty combo box
        // becomes the current one and its text would stand in the field.
        alias_->setEditText(QString::fromStdString(band.dataAlias));
        form->addRow(QStringLiteral("Dados"), alias_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &BandSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BandSettingsDialog::reject);
    form->addRow(buttons);
}

// alias_ is null unless the band is master data; other kinds keep the alias in old_.
BandSettings BandSettingsDialog::settings() const {
    BandSettings s = old_;
    s.name = name_->text().trimmed().toStdString();
    // The field shows two decimals, so a smaller difference is just rounding: a height of 20.123
    // shows as 20.12, differs by 0.003 and stays 20.123.
    if (std::abs(height_->value() - old_.height) > 0.005)
        s.height = height_->value();
    if (alias_)
        s.dataAlias = alias_->currentText().trimmed().toStdString();
    return s;
}

// Shows the first problem found and stays open. An unchanged name is not looked up, so the band's
// own name cannot be refused as taken.
void BandSettingsDialog::accept() {
    const BandSettings s = settings();
    std::string problem;
    if (s.name.empty())
        problem = "Dê um nome à banda.";
    else if (s.name != old_.name && document_.nameInUse(s.name))
        problem = "O nome " + s.name + " já está em uso.";
    else if (kind_ == BandKind::MasterData && s.dataAlias.empty())
        problem = "Escolha os dados que a banda imprime.";
    if (!problem.empty()) {
        userMessages().showMessage(MessageKind::Warning, designerTitle().toStdString(), problem);
        return;
    }
    QDialog::accept();
}

} // namespace kestros::reports
