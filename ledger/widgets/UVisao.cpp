/*
 * Asks for the name and the period under which a view is to be saved. The period list, kKinds and
 * rule() are tied by position: row i stands for kKinds[i], so an entry added or moved there
 * changes both what is listed and what is returned. CPeriodoChange shows the day count only for
 * the kind that uses it, and the name decides whether OK can be pressed. After acceptance, name()
 * and rule() give the result.
 */
#include "ledger/widgets/UVisao.h"

#include "ledger/PeriodRule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestros {
namespace {

// The list's entries, in its order.
constexpr PeriodRule::Kind kKinds[] = {PeriodRule::Kind::Today,     PeriodRule::Kind::ThisWeek,
                                       PeriodRule::Kind::ThisMonth, PeriodRule::Kind::LastMonth,
                                       PeriodRule::Kind::LastDays,  PeriodRule::Kind::Fixed};
constexpr int kMostDays = 3660;

} // namespace

// The dialog keeps its own copy of `days`, so the caller's may go away. `guess` is only read here,
// to preselect the kind and the day count.
TFormVisao::TFormVisao(const Period& days, const PeriodRule& guess, QWidget* parent)
    : QDialog(parent), days_(std::make_unique<Period>(days)), enome_(new QLineEdit(this)), cperiodo_(new QComboBox(this)),
      edias_(new QSpinBox(this)), btOk_(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("FormVisao"));
    setWindowTitle(QStringLiteral("Salvar visão"));
    enome_->setObjectName(QStringLiteral("ENome"));
    enome_->setMaxLength(60);
    cperiodo_->setObjectName(QStringLiteral("CPeriodo"));
    edias_->setObjectName(QStringLiteral("EDias"));
    edias_->setRange(1, kMostDays);
    edias_->setSuffix(QStringLiteral(" dias"));
    for (const PeriodRule::Kind kind : kKinds) {
        // The day count of 0 is never shown: the one kind that needs a count gets a fixed text
        // below instead of describePeriod's.
        const PeriodRule shown{kind, 0, days.first, days.last};
        cperiodo_->addItem(kind == PeriodRule::Kind::LastDays ? QStringLiteral("Últimos dias")
                           : kind == PeriodRule::Kind::Fixed
                               ? QStringLiteral("Os dias de agora: %1").arg(QString::fromStdString(describePeriod(shown)))
                               : QString::fromStdString(describePeriod(shown)));
    }
    // A kind that is not in kKinds matches no row, and the list stays on its first entry.
    for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i)
        if (kKinds[i] == guess.kind)
            cperiodo_->setCurrentIndex(i);
    // The spin box pulls a value outside 1 to 3660 to the nearer end. For other kinds 30 waits
    // there, hidden, until the user picks the last-days entry.
    edias_->setValue(guess.kind == PeriodRule::Kind::LastDays ? guess.days : 30);

    btOk_->setObjectName(QStringLiteral("BtOk"));
    btOk_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("BtCancelar"));
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cperiodo_, &QComboBox::currentIndexChanged, this, &TFormVisao::CPeriodoChange);
    // A view needs a name.
    connect(enome_, &QLineEdit::textChanged, this, [this] { btOk_->setEnabled(!name().empty()); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nome:"), enome_);
    auto* period = new QHBoxLayout;
    period->addWidget(cperiodo_, 1);
    period->addWidget(edias_);
    form->addRow(QStringLiteral("Período:"), period);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The starting row was set before the signal was connected, so the day box is shown or hidden
    // by hand once.
    CPeriodoChange();
    // No text has been typed, so textChanged has not fired and the empty name must disable OK
    // here.
    btOk_->setEnabled(false);
}

TFormVisao::~TFormVisao() = default;

void TFormVisao::CPeriodoChange() {
    edias_->setVisible(rule().kind == PeriodRule::Kind::LastDays);
}

// A name of spaces alone trims to nothing and so keeps OK disabled.
std::string TFormVisao::name() const { return enome_->text().trimmed().toStdString(); }

// Fills only the parts the chosen kind uses. With 45 in the day box, the last-days entry gives 45
// and default dates, while the fixed entry gives 0 and the two stored dates. A list without a
// selection (-1) counts as row 0, Today.
PeriodRule TFormVisao::rule() const {
    const int i = std::max(0, cperiodo_->currentIndex());
    return PeriodRule{kKinds[i], kKinds[i] == PeriodRule::Kind::LastDays ? edias_->value() : 0,
                      kKinds[i] == PeriodRule::Kind::Fixed ? days_->first : DateTime{},
                      kKinds[i] == PeriodRule::Kind::Fixed ? days_->last : DateTime{}};
}

} // namespace kestros
