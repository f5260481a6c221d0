/*
 * Shows a PageSetup in editable controls and reads them back into a changed copy of it. The
 * constructor fills the controls from the page it is given and keeps that page in start_. page()
 * begins from start_ and lays the user's choices over it, so whatever the dialog does not show
 * comes back as it was. accept() puts the same page() result to a test of the room left on the
 * paper, so what is checked is what the caller then reads.
 */
#include "reports/widgets/PageSetupDialog.h"

#include "data/ui/UserMessages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace kestros::reports {
namespace {

// The size travels as the combo box item's data, as an int, and page() casts it back. The caption
// is only for show and may change freely.
struct PaperChoice {
    PaperSize size;
    const char* caption;
};

// The order here is the order in the list. The first entry is also the one chosen when a report's
// paper is not found. The captions are UTF-8 and have to be decoded as such.
constexpr PaperChoice kPapers[] = {
    {PaperSize::A4, "A4 (210 × 297 mm)"},      {PaperSize::A3, "A3 (297 × 420 mm)"},
    {PaperSize::A5, "A5 (148 × 210 mm)"},      {PaperSize::Letter, "Carta (216 × 279 mm)"},
    {PaperSize::Legal, "Ofício (216 × 356 mm)"},
};

QDoubleSpinBox* marginBox(double value, const char* name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// The box's value, unless it is only the old value rounded to the box's
// decimals: a margin of 12.345 mm stays as it was when nobody touched it, so
// a dialog closed with OK and no change changes nothing.
double kept(double old, const QDoubleSpinBox* box) {
    // At one decimal the tolerance is 0.05. An old 12.345 shows as 12.3, which is 0.045 away, so
    // 12.345 is returned; a typed 12.4 is 0.055 away and is taken.
    return std::abs(box->value() - old) <= 0.5 * std::pow(10.0, -box->decimals()) ? old : box->value();
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent) : QDialog(parent), start_(page) {
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar página"));

    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("CPapel"));
    for (const PaperChoice& p : kPapers)
        paper_->addItem(QString::fromUtf8(p.caption), static_cast<int>(p.size));
    // A custom size is offered only when the report already has one, since the dialog has no
    // fields to enter its width and height.
    if (page.paper == PaperSize::Custom)
        paper_->addItem(QStringLiteral("Personalizado (%1 × %2 mm)").arg(page.widthMm).arg(page.heightMm),
                        static_cast<int>(PaperSize::Custom));
    // findData gives -1 for a paper that is not in the list, and the max turns that into the first
    // row.
    paper_->setCurrentIndex(std::max(0, paper_->findData(static_cast<int>(page.paper))));

    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // page() need only ask landscape_.
    portrait_ = new QRadioButton(QStringLiteral("Retrato"), this);
    portrait_->setObjectName(QStringLiteral("RRetrato"));
    landscape_ = new QRadioButton(QStringLiteral("Paisagem"), this);
    landscape_->setObjectName(QStringLiteral("RPaisagem"));
    (page.orientation == Orientation::Landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    orientation->addStretch(1);

    left_ = marginBox(page.margins.left, "EMargemEsquerda", this);
    top_ = marginBox(page.margins.top, "EMargemSuperior", this);
    right_ = marginBox(page.margins.right, "EMargemDireita", this);
    bottom_ = marginBox(page.margins.bottom, "EMargemInferior", this);
    auto* margins = new QGroupBox(QStringLiteral("Margens"), this);
    auto* marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("Esquerda:"), left_);
    marginForm->addRow(QStringLiteral("Superior:"), top_);
    marginForm->addRow(QStringLiteral("Direita:"), right_);
    marginForm->addRow(QStringLiteral("Inferior:"), bottom_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Papel:"), paper_);
    auto* orientationLabel = new QLabel(QStringLiteral("Orientação:"), this);
    // The form makes no buddy for a row whose field is a layout, so the label is tied to the first
    // button by hand.
    orientationLabel->setBuddy(portrait_);
    form->addRow(orientationLabel, orientation);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(margins);
    layout->addWidget(buttons);
}

PageSetup PageSetupDialog::page() const {
    PageSetup p = start_;
    const auto size = static_cast<PaperSize>(paper_->currentData().toInt());
    // For a custom paper the width and height already in start_ stand. The orientation is set
    // after setPaper, so the radio buttons have the last word.
    if (size != PaperSize::Custom)
        p.setPaper(size);
    p.orientation = landscape_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    const MarginsMm& m = start_.margins;
    p.margins = MarginsMm{kept(m.left, left_), kept(m.top, top_), kept(m.right, right_), kept(m.bottom, bottom_)};
    return p;
}

void PageSetupDialog::accept() {
    const PageSetup p = page();
    // Bands need some room between the margins.
    if (p.printableWidth() < 50 || p.printableHeight() < 50) {
        // Returning without QDialog::accept() keeps the dialog open with the user's values, ready
        // to be corrected.
        userMessages().showMessage(MessageKind::Information, "Configurar página",
                                   "As margens não deixam espaço para o relatório no papel.");
        return;
    }
    QDialog::accept();
}

} // namespace kestros::reports
