/*
 * Lays out the window for checking a statement's code and runs the check given by the caller. A
 * click empties the answer, passes the typed text to the checker and shows the result as text in
 * the workstation's format. Errors end in the caller's handler, and either way the code box is
 * ready for the next code.
 */
#include "reports/widgets/UVerificarExtrato.h"

#include "data/widgets/BusyCursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestros::reports {

TFormVerificarExtrato::TFormVerificarExtrato(Checker check, WorkstationFormat format,
                                             std::function<void(const std::exception&)> reportError, QWidget* parent)
    : QDialog(parent), check_(std::move(check)), format_(std::move(format)), reportError_(std::move(reportError)) {
    setObjectName(QStringLiteral("FormVerificarExtrato"));
    setWindowTitle(QStringLiteral("Verificar extrato"));
    resize(560, 340);

    auto* label = new QLabel(QStringLiteral("Código de verificação:"), this);
    eCodigo_ = new QLineEdit(this);
    eCodigo_->setObjectName(QStringLiteral("ECodigo"));
    eCodigo_->setPlaceholderText(QStringLiteral("K7M2Q-9XH4B"));
    eCodigo_->setMaxLength(40);
    label->setBuddy(eCodigo_);
    btVerificar_ = new QPushButton(QStringLiteral("Verificar"), this);
    btVerificar_->setObjectName(QStringLiteral("BtVerificar"));
    btVerificar_->setDefault(true);
    mResultado_ = new QPlainTextEdit(this);
    mResultado_->setObjectName(QStringLiteral("MResultado"));
    mResultado_->setReadOnly(true);
    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("BtFechar"));
    // Buttons in a dialog are auto-default: with the focus on it, this one would take Enter from
    // "Verificar".
    close->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(eCodigo_, 1);
    row->addWidget(btVerificar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(mResultado_, 1);
    layout->addLayout(buttons);

    connect(btVerificar_, &QPushButton::clicked, this, &TFormVerificarExtrato::BtVerificarClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormVerificarExtrato::BtVerificarClick() {
    // Emptied first, so that a check that fails doesn't leave the previous code's answer on show.
    mResultado_->clear();
    try {
        // Lives inside the try, so the normal cursor is back before the handler below reports an
        // error.
        BusyCursor busy; // the record, then perhaps a whole period of the ledger
        const StatementCheck found = check_(eCodigo_->text().toStdString());
        mResultado_->setPlainText(QString::fromStdString(statementCheckText(found, format_)));
        // The code as the check returned it replaces what was typed; without one, the typed text
        // stays to be corrected.
        if (found.code)
            eCodigo_->setText(QString::fromStdString(*found.code));
    } catch (const std::exception& e) {
        // Calling an empty std::function would throw out of this slot, hence the test.
        if (reportError_)
            reportError_(e);
    }
    eCodigo_->setFocus();
    eCodigo_->selectAll();
}

QString TFormVerificarExtrato::answer() const { return mResultado_->toPlainText(); }

} // namespace kestros::reports
