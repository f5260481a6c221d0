#pragma once

#include "data/format/WorkstationFormat.h"
#include "ledger/StatementCheck.h"

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kestros::reports {

// "Verificar extrato…": the user types the code printed in a statement's
// footer and is told whether the module issued it, when, by whom and for
// what, and whether the ledger still gives the same code today. The checking
// itself is the caller's (checkStatement with the window's databases); its
// errors go to `reportError`, and the window stays open for another code.
class TFormVerificarExtrato final : public QDialog {
    Q_OBJECT
public:
    using Checker = std::function<StatementCheck(const std::string& typed)>;

    TFormVerificarExtrato(Checker check, WorkstationFormat format,
                          std::function<void(const std::exception&)> reportError, QWidget* parent = nullptr);

    // The check of the typed code, its answer shown below it ("Verificar", or Enter in the box).
    void BtVerificarClick();
    QString answer() const;

private:
    Checker check_;
    WorkstationFormat format_;
    std::function<void(const std::exception&)> reportError_;
    QLineEdit* eCodigo_ = nullptr;
    QPushButton* btVerificar_ = nullptr;
    QPlainTextEdit* mResultado_ = nullptr;
};

} // namespace kestros::reports
