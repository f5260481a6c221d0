/*
 * Shows the filter dialog, reads its controls into a FilterChoice and switches the filter on the
 * ledger query on or off. runFilterBuilder is the entry: a query that is already filtered is put
 * back without a dialog; otherwise the accepted dialog's choice() goes to LedgerFilter::apply, and
 * a refusal is told to the user. The query plays two parts, supplying the dialog's field list and
 * receiving the filter. The condition list works by row number, so the names must come in the
 * order of the FilterCondition values. markFilterButton works from the description text alone.
 */
#include "ledger/widgets/UFiltro.h"

#include "data/format/WorkstationFormat.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/BusyCursor.h"
#include "data/widgets/EnterMovesFocus.h"
#include "data/widgets/UpperCaseValidator.h"
#include "data/widgets/WheelNeedsFocus.h"
#include "ledger/FilterStatement.h"
#include "ledger/LedgerFilter.h"
#include "ledger/widgets/FieldListFill.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace kestros {
namespace {

constexpr int kLeft = 13;
constexpr int kConditionsLeft = 134;
// The boxes share one right edge: a narrowed first box ends at 13 + 163 = 176, four pixels short
// of this, and the second ends at 180 + 163 = 343, just where the single wide box does (13 + 330).
constexpr int kSecondValueLeft = 180;
constexpr int kListTop = 24;
constexpr int kValueLabelTop = 54;
constexpr int kValueTop = 70;
constexpr int kButtonTop = 112;
constexpr int kFieldsWidth = 118;
constexpr int kConditionsWidth = 212;
// Row number and enum value are the same thing in the condition list, which is what lets a row be
// compared with this and cast back in choice().
constexpr int kConditionIndexBetween = static_cast<int>(FilterCondition::Between);

// The length is passed on because a string_view need not end in a zero byte.
QString q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Every drop-down list of the dialog is made here, so a rule for all of them
// goes in one place.
QComboBox* choiceList(QWidget* parent, const char* name, int left, int width) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setGeometry(left, kListTop, width, 22);
    WheelNeedsFocus::install(*list);
    return list;
}

QLineEdit* valueBox(QWidget* parent, const char* name, int left, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setValidator(new UpperCaseValidator(box));
    box->setGeometry(left, kValueTop, width, 21);
    return box;
}

QLabel* label(QWidget* parent, const char* text, int left, int top, bool bold, const char* name = nullptr) {
    auto* l = new QLabel(q(text), parent);
    if (name != nullptr)
        l->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->move(left, top);
    // No layout sizes these labels, so it is done here, after the font is set: measured earlier, a
    // bold text could be cut off.
    l->adjustSize();
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left) {
    auto* b = new QPushButton(q(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true); // Enter on a focused button presses it
    b->setGeometry(left, kButtonTop, 75, 25);
    return b;
}

} // namespace

// Controls are placed by fixed coordinates, hence the fixed window size. The lists are filled
// before the condition signal is connected, so filling them does not run CCondicoesClick half way
// through.
TFormFiltro::TFormFiltro(const MemTable& fields, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      fields_(fields) {
    setObjectName(QStringLiteral("FormFiltro"));
    setWindowTitle(QStringLiteral("Filtro"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    QLabel* fieldsLabel = label(this, "Campo:", kLeft, 8, false);
    ccampos_ = choiceList(this, "CCampos", kLeft, kFieldsWidth);
    fieldsLabel->setBuddy(ccampos_);
    QLabel* conditionsLabel = label(this, "Condição:", kConditionsLeft, 8, false);
    ccondicoes_ = choiceList(this, "CCondicoes", kConditionsLeft, kConditionsWidth);
    conditionsLabel->setBuddy(ccondicoes_);
    lvalor1_ = label(this, "Valor", kLeft, kValueLabelTop, true, "LValor1");
    evalor1_ = valueBox(this, "EValor1", kLeft, kSingleValueWidth);
    lvalor1_->setBuddy(evalor1_);
    lvalor2_ = label(this, "Valor 2", kSecondValueLeft, kValueLabelTop, true, "LValor2");
    evalor2_ = valueBox(this, "EValor2", kSecondValueLeft, kPairedValueWidth);
    lvalor2_->setBuddy(evalor2_);
    btOk_ = button(this, "BtOk", "OK", 187);
    btCancelar_ = button(this, "BtCancelar", "Cancelar", 268);

    setTabOrder(ccampos_, ccondicoes_);
    setTabOrder(ccondicoes_, evalor1_);
    setTabOrder(evalor1_, evalor2_);
    // EValor2 keeps its place in the chain even while hidden; Qt passes over hidden widgets, so
    // Tab then goes from the first value to OK.
    setTabOrder(evalor2_, btOk_);
    setTabOrder(btOk_, btCancelar_);

    fillFieldList(*ccampos_, fields_);
    // A table that gives no fields leaves the list at index -1, and choice() hands that on to
    // fieldOfItem.
    if (ccampos_->count() > 0)
        ccampos_->setCurrentIndex(0);
    for (const std::string_view name : filterConditionNames())
        ccondicoes_->addItem(q(name));
    ccondicoes_->setCurrentIndex(static_cast<int>(FilterCondition::ExactlyEqual));
    // Called by hand because the signal is not connected yet; without it the window would open
    // with the second value showing over the wide first box.
    CCondicoesClick();

    // CCamposKeyPress: Enter moves on in the four controls that take a choice or a value.
    for (QWidget* w : std::initializer_list<QWidget*>{ccampos_, ccondicoes_, evalor1_, evalor2_})
        EnterMovesFocus::install(*w);
    // FormKeyDown: the window sees Escape before any of its controls.
    for (QWidget* w : std::initializer_list<QWidget*>{ccampos_, ccondicoes_, evalor1_, evalor2_, btOk_, btCancelar_})
        w->installEventFilter(this);

    connect(ccondicoes_, &QComboBox::currentIndexChanged, this, [this] { CCondicoesClick(); });
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    ccampos_->setFocus();
}

// Reads the controls as they stand, so it also works after exec() has returned, as long as the
// dialog object lives.
FilterChoice TFormFiltro::choice() const {
    FilterChoice c;
    c.field = fieldOfItem(*ccampos_, fields_, ccampos_->currentIndex());
    const int condition = ccondicoes_->currentIndex();
    // With nothing selected the index is -1; the cast is then skipped and the condition keeps the
    // value FilterChoice starts with.
    if (condition >= 0 && condition < static_cast<int>(kFilterConditionCount))
        c.condition = static_cast<FilterCondition>(condition);
    c.value1 = evalor1_->text().toStdString();
    // The second box is hidden but not emptied when the condition changes. If "10" and "20" were
    // typed under "ENTRE" and another condition is then chosen, only "10" is handed on.
    if (c.condition == FilterCondition::Between)
        c.value2 = evalor2_->text().toStdString();
    return c;
}

void TFormFiltro::CCondicoesClick() {
    const bool between = ccondicoes_->currentIndex() == kConditionIndexBetween;
    lvalor1_->setText(between ? QStringLiteral("Valor 1") : QStringLiteral("Valor"));
    // "Valor 1" is wider than "Valor", and a label outside a layout does not grow with its text.
    lvalor1_->adjustSize();
    lvalor2_->setVisible(between);
    evalor2_->setVisible(between);
    evalor1_->resize(between ? kPairedValueWidth : kSingleValueWidth, evalor1_->height());
}

// Returning true ends the key press here, so the control that had the focus does not see Escape;
// everything else takes the usual way.
bool TFormFiltro::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormFiltro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, frame included; the frame is known once shown.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect outer = frameGeometry();
        // Only the position changes, not the size. The available area leaves out space the desktop
        // keeps for itself, such as a task bar.
        outer.moveCenter(s->availableGeometry().center());
        move(outer.topLeft());
    }
}

std::string filterNotAppliedMessage(const std::string& reason) {
    return "O filtro não pôde ser aplicado: " + reason;
}

void runFilterBuilder(LedgerFilter& filter, TTavikIBQuery& q, const WorkstationFormat& format, QWidget* parent) {
    // The query's own state decides, not a flag kept here, so one button serves for both putting
    // the filter on and taking it off.
    if (LedgerFilter::isApplied(q)) {
        BusyCursor busy;
        filter.remove(q);
        return;
    }
    const auto dialog = std::make_unique<TFormFiltro>(q, parent);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const FilterChoice choice = dialog->choice();
    FilterOutcome outcome;
    {
        // The inner block ends the busy cursor before a message box can open and wait for the
        // user. An exception from apply leaves through here too, and then no box is shown.
        BusyCursor busy;
        outcome = filter.apply(q, choice, format);
    }
    if (!outcome.applied) {
        // The causes of the refusal are shown first, then the box that says the filter was not
        // applied.
        showCausesOf(outcome.refusal, userMessages());
        userMessages().showMessage(MessageKind::Information, "Informação", filterNotAppliedMessage(outcome.reason));
    }
}

void markFilterButton(QPushButton& button, const std::string& description) {
    const bool on = !description.empty();
    button.setProperty("filtered", on);
    button.setToolTip(on ? QString::fromStdString(description) + QStringLiteral(" (clique para remover o filtro)")
                         : QString());
    QFont font = button.font();
    font.setBold(on);
    button.setFont(font);
    // Dark orange while a filter is on, the bar's own colour otherwise.
    QPalette colours = button.palette();
    // The normal colour comes from the application's palette, because the button's own may still
    // hold the orange from an earlier call.
    colours.setColor(QPalette::ButtonText,
                     on ? QColor(138, 75, 0) : QGuiApplication::palette().color(QPalette::ButtonText));
    button.setPalette(colours);
}

} // namespace kestros
