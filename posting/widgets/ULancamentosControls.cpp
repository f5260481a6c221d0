// The posting window's controls: what each one is, its caption and limits,
// where it sits, and the tab order. What they do is in ULancamentos.cpp.
#include "posting/widgets/ULancamentos.h"

#include "data/widgets/UpperCaseValidator.h"
#include "posting/widgets/CostCentreBox.h"
#include "posting/widgets/MoneyBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestros {
namespace {

// Captions hold accented letters such as those of DÉBITO and NÃO, so the bytes are read as UTF-8
// whatever the system's own encoding is.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

// The window is the parent from the start and deletes the list with itself. The caller adds the
// items and the place in the layout.
QComboBox* TFormLancamentos::choiceList(const char* name) {
    // Every drop-down list of the window is made here, so a rule for all of
    // them goes in one place.
    auto* list = new QComboBox(this);
    list->setObjectName(q(name));
    list->setEditable(false);
    list->setMaxVisibleItems(20);
    // Long lists (thousands of payees) are not measured item by item.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this policy the width asked for comes from these four characters, not from the items,
    // so a long name may be cut in the closed list. The layout's stretch gives it the rest.
    list->setMinimumContentsLength(4);
    return list;
}

QLineEdit* TFormLancamentos::textBox(const char* name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(q(name));
    return box;
}

// Makes the controls first and lays them out afterwards, since each caption needs its control to
// exist. context_ must be filled in before the call, because the money box takes its separators
// from it.
void TFormLancamentos::buildControls() {
    eFavorecido_ = textBox("EFavorecido");
    eFavorecido_->setFixedWidth(70);
    cFavorecidos_ = choiceList("CFavorecidos");
    eHistorico_ = textBox("EHistorico");
    // Qt cuts longer text at this limit, whether it is typed, pasted or set by code.
    eHistorico_->setMaxLength(static_cast<int>(kHistoricoMaxChars));
    // A line edit does not own its validator, so the box is also made its parent and the two go
    // together.
    eHistorico_->setValidator(new UpperCaseValidator(eHistorico_));
    cCentroCustos1_ = new CostCentreBox(this);
    cCentroCustos1_->setObjectName(q("CCentroCustos1"));
    cCentroCustos1_->setDropDownHeight(400);
    cMovimento_ = choiceList("CMovimento");
    eCDs_ = textBox("ECDs");
    eCDs_->setReadOnly(true);
    cDebCre_ = choiceList("CDebCre");
    cDebCre_->addItems({q("DÉBITO"), q("CRÉDITO")});
    cDebCre_->setCurrentIndex(0);
    cLocal_ = choiceList("CLocal");
    cLocal_->addItems({q("P"), q("D")});
    cLocal_->setCurrentIndex(0);
    eValor_ = new MoneyBox(context_.format.numbers, this);
    eValor_->setObjectName(q("EValor"));
    cDespesa_ = choiceList("CDespesa");
    cDespesa_->addItems({q("SIM"), q("NÃO"), q("NT")});
    cDespesa_->setCurrentIndex(0);
    eDocumento_ = textBox("EDocumento");
    eDocumento_->setMaxLength(static_cast<int>(kDocumentoMaxChars));
    eDocumento_->setValidator(new UpperCaseValidator(eDocumento_));
    cConta1_ = choiceList("CConta1");
    // A disabled list takes no focus, so Tab skips it, although it has a place in the tab order,
    // until it is enabled.
    cConta1_->setEnabled(false);
    eAgencia_ = textBox("EAgencia");
    eBanco_ = textBox("EBanco");
    for (QLineEdit* shown : {eAgencia_, eBanco_}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::ClickFocus); // Tab passes them by
    }
    btOk_ = new QPushButton(q("OK"), this);
    btOk_->setObjectName(q("BtOk"));
    btCancelar_ = new QPushButton(q("Cancelar"), this);
    btCancelar_->setObjectName(q("BtCancelar"));
    for (QPushButton* b : {btOk_, btCancelar_}) {
        // Enter moves between the fields; it presses only the button that has the focus.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFixedSize(86, 26);
    }
    clancarMovimento_ = new QCheckBox(q("Lançar em Movimento"), this);
    clancarMovimento_->setObjectName(q("ClancarMovimento"));
    clancarMovimento_->setChecked(true);
    // The ampersand makes Alt+C the shortcut of this box.
    cLancar_ = new QCheckBox(q("&Continuar Lançando"), this);
    cLancar_->setObjectName(q("CLancar"));
    cLancar_->setChecked(true);
    lSaldoPrevisto_ = new QLabel(this);
    lSaldoPrevisto_->setObjectName(q("LSaldoPrevisto"));

    // Four columns: caption, control, caption, control. A control that has the line to itself
    // spans columns 1 to 3.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    int row = 0;
    // The row comes by value, so a call that passes ++row opens a new line and the addWidget after
    // it uses that same row. Swapping the two statements would put the control one line too high.
    const auto label = [&](const char* text, QWidget* buddy, int r, int column) {
        auto* l = new QLabel(q(text), this);
        l->setBuddy(buddy);
        grid->addWidget(l, r, column);
    };
    label("Favorecido:", eFavorecido_, row, 0);
    auto* payee = new QHBoxLayout;
    payee->addWidget(eFavorecido_);
    // The code box has a fixed width, so the list takes what is left of the line.
    payee->addWidget(cFavorecidos_, 1);
    grid->addLayout(payee, row, 1, 1, 3);
    label("Histórico:", eHistorico_, ++row, 0);
    grid->addWidget(eHistorico_, row, 1, 1, 3);
    label("Centro de Custos:", cCentroCustos1_, ++row, 0);
    grid->addWidget(cCentroCustos1_, row, 1, 1, 3);
    label("Movimento:", cMovimento_, ++row, 0);
    grid->addWidget(cMovimento_, row, 1);
    label("CD:", eCDs_, row, 2);
    grid->addWidget(eCDs_, row, 3);
    label("Déb/Cré:", cDebCre_, ++row, 0);
    grid->addWidget(cDebCre_, row, 1);
    label("Local:", cLocal_, row, 2);
    grid->addWidget(cLocal_, row, 3);
    label("Valor:", eValor_, ++row, 0);
    grid->addWidget(eValor_, row, 1);
    label("Despesa:", cDespesa_, row, 2);
    grid->addWidget(cDespesa_, row, 3);
    grid->addWidget(lSaldoPrevisto_, ++row, 1, 1, 3);
    label("Documento:", eDocumento_, ++row, 0);
    grid->addWidget(eDocumento_, row, 1);
    label("Conta/Ag/Banco:", cConta1_, ++row, 0);
    auto* account = new QHBoxLayout;
    // Spare width is shared 2:1:2; of 500 pixels the account gets 200, the branch 100 and the bank
    // 200, as far as their minimum widths allow.
    account->addWidget(cConta1_, 2);
    account->addWidget(eAgencia_, 1);
    account->addWidget(eBanco_, 2);
    grid->addLayout(account, row, 1, 1, 3);
    // Only the two control columns grow, equally; the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* checks = new QHBoxLayout;
    checks->addWidget(clancarMovimento_);
    checks->addWidget(cLancar_);
    checks->addStretch(1);
    lGravado_ = new QLabel(this);
    lGravado_->setObjectName(q("LGravado"));
    // Without this a QLabel guesses the format, and a text that looks like markup would be drawn
    // as rich text instead of letter by letter.
    lGravado_->setTextFormat(Qt::PlainText);
    QFont bold = lGravado_->font();
    bold.setBold(true);
    lGravado_->setFont(bold);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lGravado_);
    buttons->addStretch(1);
    buttons->addWidget(btOk_);
    buttons->addWidget(btCancelar_);

    // Becomes the window's layout and takes over the nested ones, which were made without a
    // parent. The stretch after the grid keeps the check boxes and buttons at the bottom.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(checks);
    layout->addLayout(buttons);
}

// Must run after buildControls, as it reads the pointers set there. The payee list and the check
// boxes come after the buttons, so Tab goes from the payee's code straight to the next field.
void TFormLancamentos::setTabOrder() {
    const QWidget* order[] = {eFavorecido_, eHistorico_, cCentroCustos1_, cMovimento_,       eCDs_,
                              cDebCre_,     cLocal_,     eValor_,         cDespesa_,         eDocumento_,
                              cConta1_,     eAgencia_,   eBanco_,         btOk_,             btCancelar_,
                              cFavorecidos_, clancarMovimento_, cLancar_};
    // Links neighbours from first to last: 18 controls make 17 pairs. Each call places the second
    // control after the first, so the pairs must run in this order to form one chain.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
}

} // namespace kestros
