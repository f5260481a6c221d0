#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestros {

struct FilterChoice;
struct WorkstationFormat;
class LedgerFilter;
class MemTable;
class TTavikIBQuery;

// The filter dialog "Filtro": a field of the ledger, a condition and one value
// (two for "ENTRE"). Each use gets a new dialog, so it always opens on the
// first field, "EXATAMENTE IGUAL" and empty values. Enter in the lists and
// text boxes moves on to the next control; Escape cancels from any of them.
class TFormFiltro : public QDialog {
    Q_OBJECT
public:
    // `fields` fills the field list and must outlive the dialog.
    explicit TFormFiltro(const MemTable& fields, QWidget* parent = nullptr);

    // The controls, by the names they carry.
    QComboBox& CCampos() const { return *ccampos_; }
    QComboBox& CCondicoes() const { return *ccondicoes_; }
    QLabel& LValor1() const { return *lvalor1_; }
    QLineEdit& EValor1() const { return *evalor1_; }
    QLabel& LValor2() const { return *lvalor2_; }
    QLineEdit& EValor2() const { return *evalor2_; }
    QPushButton& BtOk() const { return *btOk_; }
    QPushButton& BtCancelar() const { return *btCancelar_; }

    // What the dialog holds now; the field is one of `fields`.
    FilterChoice choice() const;

    // A condition was chosen: "ENTRE" shows the second value beside a
    // narrowed first one, any other condition one value across both places.
    void CCondicoesClick();

    static constexpr int kClientWidth = 355;
    static constexpr int kClientHeight = 149;
    static constexpr int kSingleValueWidth = 330;
    static constexpr int kPairedValueWidth = 163;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const MemTable& fields_;
    // Child widgets, owned by the dialog.
    QComboBox* ccampos_;
    QComboBox* ccondicoes_;
    QLabel* lvalor1_;
    QLineEdit* evalor1_;
    QLabel* lvalor2_;
    QLineEdit* evalor2_;
    QPushButton* btOk_;
    QPushButton* btCancelar_;
};

// The "Filtrar" button's work on the ledger query: with a filter applied, it
// goes back to the statement from before it, without a dialog; otherwise it
// asks for a filter and applies it. A filter that could not be applied (the
// database rejected it, or a value cannot go into it) leaves the earlier list
// and is told in an information box with the reason. Errors (a date that
// cannot be read, a failed reopening) reach the caller.
void runFilterBuilder(LedgerFilter& filter, TTavikIBQuery& q, const WorkstationFormat& format, QWidget* parent);

// The text of that information box.
std::string filterNotAppliedMessage(const std::string& reason);

// Marks the "Filtrar" button while a filter is on (`description`, the
// condition in words, not empty): bold, in the colour of a warning, its
// tooltip the condition and how to remove it. An empty description takes
// the mark away.
void markFilterButton(QPushButton& button, const std::string& description);

} // namespace kestros
