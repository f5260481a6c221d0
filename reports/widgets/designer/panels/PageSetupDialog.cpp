/*
 * Edits a copy of a page setup and hands back the result through page(). The combo boxes work by
 * index: the paper's points into kPapers and the orientation's is cast to its enum. paperChosen()
 * keeps the size fields in step with the paper, and accept() tests the finished setup before
 * closing. Values that were merely rounded for display go back with their old digits.
 */
#include "reports/widgets/designer/panels/PageSetupDialog.h"

#include "data/ui/UserMessages.h"
#include "reports/widgets/designer/DesignerTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestros::reports {
namespace {

// The paper box lists its entries in this order and its index is used directly on this array. A
// paper size that a page can have needs an entry here.
constexpr PaperSize kPapers[] = {PaperSize::A4, PaperSize::A3, PaperSize::A5,
                                 PaperSize::Letter, PaperSize::Legal, PaperSize::Custom};

QString paperTitle(PaperSize size) {
    switch (size) {
    case PaperSize::Letter:
        return QStringLiteral("Carta (Letter)");
    case PaperSize::Legal:
        return QStringLiteral("Ofício (Legal)");
    case PaperSize::Custom:
        return QStringLiteral("Personalizado");
    default:
        break;
    }
    // The length is passed along, so the name need not end in a null character.
    return QString::fromLatin1(paperName(size).data(), static_cast<qsizetype>(paperName(size).size()));
}

QDoubleSpinBox* millimetres(QWidget* parent, const char* name, double minimum) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, 10000);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" mm"));
    return spin;
}

// The value the spin box shows, unless that is only the old value rounded to
// its decimals: a margin of 12.345 stays as it was when nobody touched it.
double kept(double old, const QDoubleSpinBox* spin) {
    // With one decimal the tolerance is 0.05. An old 12.345 shows as 12.3, which is 0.045 away, so
    // 12.345 is returned; typing 12.4 is 0.055 away and is taken as new.
    return std::abs(spin->value() - old) <= 0.5 * std::pow(10.0, -spin->decimals()) ? old : spin->value();
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent) : QDialog(parent), page_(page) {
    setObjectName(QStringLiteral("pageSetup"));
    setWindowTitle(QStringLiteral("Configurar página"));
    auto* paperBox = new QGroupBox(QStringLiteral("Papel"), this);
    auto* paperForm = new QFormLayout(paperBox);
    paper_ = new QComboBox(paperBox);
    paper_->setObjectName(QStringLiteral("paper"));
    for (PaperSize p : kPapers)
        paper_->addItem(paperTitle(p));
    paperForm->addRow(QStringLiteral("Tamanho"), paper_);
    width_ = millimetres(paperBox, "paperWidth", 1);
    height_ = millimetres(paperBox, "paperHeight", 1);
    paperForm->addRow(QStringLiteral("Largura"), width_);
    paperForm->addRow(QStringLiteral("Altura"), height_);
    orientation_ = new QComboBox(paperBox);
    orientation_->setObjectName(QStringLiteral("orientation"));
    orientation_->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")}); // in Orientation's order
    paperForm->addRow(QStringLiteral("Orientação"), orientation_);

    auto* marginBox = new QGroupBox(QStringLiteral("Margens"), this);
    auto* marginForm = new QFormLayout(marginBox);
    const char* names[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    const char* labels[4] = {"Esquerda", "Superior", "Direita", "Inferior"};
    const double values[4] = {page.margins.left, page.margins.top, page.margins.right, page.margins.bottom};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = millimetres(marginBox, names[i], 0);
        margins_[i]->setValue(values[i]);
        marginForm->addRow(QString::fromUtf8(labels[i]), margins_[i]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);

    paper_->setCurrentIndex(static_cast<int>(std::find(std::begin(kPapers), std::end(kPapers), page.paper) -
                                             std::begin(kPapers)));
    orientation_->setCurrentIndex(static_cast<int>(page.orientation));
    width_->setValue(page.widthMm);
    height_->setValue(page.heightMm);
    // The signal is connected after this first call, so paperChosen() does not run while the
    // fields are still being filled. The call itself is needed to enable or lock the size fields
    // for the paper the page came with.
    paperChosen();
    connect(paper_, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
}

// A standard paper fills in its own size and locks the fields. Custom leaves the numbers as they
// are, so going from A4 to Custom starts from the A4 size.
void PageSetupDialog::paperChosen() {
    const PaperSize size = kPapers[paper_->currentIndex()];
    const bool custom = size == PaperSize::Custom;
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    if (!custom) {
        const PaperDimensions d = paperDimensions(size);
        width_->setValue(d.widthMm);
        height_->setValue(d.heightMm);
    }
}

// Starts from the original page, so whatever the dialog has no field for is carried over.
PageSetup PageSetupDialog::page() const {
    PageSetup p = page_;
    p.setPaper(kPapers[paper_->currentIndex()]);
    // The user's own size is written after setPaper(), so it is what the result ends up with. For
    // a standard paper the size fields are not read, which keeps their rounding out of the page.
    if (p.paper == PaperSize::Custom) {
        p.widthMm = kept(page_.widthMm, width_);
        p.heightMm = kept(page_.heightMm, height_);
    }
    p.orientation = static_cast<Orientation>(orientation_->currentIndex());
    const MarginsMm& m = page_.margins;
    p.margins = MarginsMm{kept(m.left, margins_[0]), kept(m.top, margins_[1]), kept(m.right, margins_[2]),
                          kept(m.bottom, margins_[3])};
    return p;
}

// Tests the setup that page() returns, not the raw fields, so the check sees the same paper,
// orientation and unrounded margins the caller will get.
void PageSetupDialog::accept() {
    const PageSetup p = page();
    if (p.printableWidth() <= 0 || p.printableHeight() <= 0) {
        userMessages().showMessage(MessageKind::Warning, designerTitle().toStdString(),
                                   "As margens não deixam espaço na página.");
        return;
    }
    QDialog::accept();
}

} // namespace kestros::reports
