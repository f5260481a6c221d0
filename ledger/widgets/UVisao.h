#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kestros {

// moc reads this header: the period's types, whose header it cannot parse, are only named.
struct Period;
struct PeriodRule;

// The dialog "Salvar visão": the view's name and how its period is kept, as
// a rule ("Este mês" gives this month's days on any day) or as the days now
// chosen. It opens on the rule those days most likely mean (ruleOfDays).
class TFormVisao : public QDialog {
    Q_OBJECT
public:
    // `days` are the days the window shows; `guess` the rule to open on.
    TFormVisao(const Period& days, const PeriodRule& guess, QWidget* parent = nullptr);
    ~TFormVisao() override;

    QLineEdit& ENome() const { return *enome_; }
    QComboBox& CPeriodo() const { return *cperiodo_; }
    QSpinBox& EDias() const { return *edias_; }
    QPushButton& BtOk() const { return *btOk_; }

    // What the dialog holds now: the name as typed, blanks at either end
    // left out, and the rule.
    std::string name() const;
    PeriodRule rule() const;

private:
    void CPeriodoChange();

    std::unique_ptr<Period> days_;
    QLineEdit* enome_;
    QComboBox* cperiodo_;
    QSpinBox* edias_;
    QPushButton* btOk_;
};

} // namespace kestros
