/*
 * Runs the dialog in which a user enters a payment for a payee, checks it and writes it to the
 * ledger. fill() must come before the handlers, which rely on the snapshots and the cost-centre
 * tree it loads. Signals and the event filter lead to handlers that keep dependent controls in
 * step, with database work run through guarded(). OK arrives in done(), which calls postIfValid():
 * fields() is read once, then checked, questioned and posted, and the altered statements are
 * marked last. The balance line shares the cached balance_, which holds for the payee code it was
 * looked up with and is dropped after a post.
 */
#include "posting/widgets/ULancamentos.h"

#include "cache/SnapshotCache.h"
#include "data/dataset/MemTable.h"
#include "data/format/NumberFormat.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/EnterMovesFocus.h"
#include "data/widgets/WheelNeedsFocus.h"
#include "ledger/PayeeCode.h"
#include "posting/EntryClock.h"
#include "posting/EntryPost.h"
#include "posting/PostingLookups.h"
#include "posting/PostingStatements.h"
#include "posting/widgets/CostCentreBox.h"
#include "posting/widgets/MoneyBox.h"
#include "posting/widgets/PassingFocus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace kestros {
namespace {

// Text crosses between Qt and the rest of the program as UTF-8 in both directions, which keeps the
// accented literals below intact.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }
QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string s(const QString& text) { return text.toStdString(); }

constexpr const char* kInformationTitle = "Informação";
constexpr const char* kConfirmationTitle = "Confirmação";
constexpr const char* kHistoryPrefix = "PGTO DE KESTRO: ";
constexpr const char* kPayeeNotFound = "Favorecido não encontrado";

void inform(const std::string& text) { userMessages().showMessage(MessageKind::Information, kInformationTitle, text); }

bool isEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// The box takes digits, Backspace and Enter; any other character typed is dropped.
bool isRefusedPayeeKey(const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty() || isEnter(key) || key.key() == Qt::Key_Backspace)
        return false;
    const QChar c = text.at(0);
    // Control characters are let through, so shortcuts such as Ctrl+C or Ctrl+V, whose text is not
    // printable, still reach the box; a letter, a space or a minus sign is refused.
    return c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Whether the list is enabled and whether it has a choice are reported apart, because a disabled
// list here keeps the item it had.
ChoiceState choiceOf(const QComboBox& list) {
    return ChoiceState{list.isEnabled(), list.currentIndex() >= 0, s(list.currentText())};
}

// The list's first item equal to the text, letter case aside; its first item otherwise.
void selectMatching(QComboBox& list, const std::string& text) {
    // findText gives -1 when nothing matches, and an empty text is sent the same way, so both end
    // on item 0. MatchFixedString is what ignores letter case.
    const int at = text.empty() ? -1 : list.findText(q(text), Qt::MatchFixedString);
    list.setCurrentIndex(at >= 0 ? at : 0);
}

// Walks the table from its first record to the end and so leaves the cursor there. The field is
// fetched once and read again at each record, as it follows the cursor.
std::vector<std::string> columnTexts(MemTable& table, const char* column) {
    table.first(); // a snapshot that was missing stops the opening here
    const Field& field = table.fieldByName(column);
    std::vector<std::string> texts;
    texts.reserve(table.recordCount());
    for (; !table.eof(); table.next())
        texts.push_back(field.asString());
    return texts;
}

void fillList(QComboBox& list, const std::vector<std::string>& texts) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& t : texts)
        items << q(t);
    list.clear();
    list.addItems(items);
    // Qt selects the first item when items are added to an empty list; this takes that back, so
    // the user has to make a choice.
    list.setCurrentIndex(-1);
}

} // namespace

// The controls must exist before the tab order, the connections and the wheel rule can refer to
// them. No data is read here; that is left to fill(), whose errors reach the caller.
TFormLancamentos::TFormLancamentos(PostingContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
    if (context_.clock == nullptr)
        context_.clock = &processEntryClock();
    setObjectName(q("FormLancamentos"));
    setWindowTitle(q("Lançamentos"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    buildControls();
    setTabOrder();
    connectEvents();
    WheelNeedsFocus::installOnDropDowns(*this);
}

// Defined here because destroying the unique_ptr members needs the complete MemTable type, which
// the header only declares.
TFormLancamentos::~TFormLancamentos() = default;

void TFormLancamentos::connectEvents() {
    // The payee box is absent from the Enter list below: Enter there starts the lookup in
    // EFavorecidoEnter, which moves the focus itself when the payee is found.
    eFavorecido_->installEventFilter(this);
    eHistorico_->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{eHistorico_, cFavorecidos_, cCentroCustos1_, cMovimento_, eCDs_,
                                                      cDebCre_, cLocal_, eValor_, cDespesa_, eDocumento_, cConta1_})
        EnterMovesFocus::install(*w);

    // activated comes from a choice by the user and not from setCurrentIndex, so EFavorecidoEnter
    // can set this list without starting the reverse lookup.
    connect(cFavorecidos_, &QComboBox::activated, this, &TFormLancamentos::CFavorecidosClick);
    connect(cCentroCustos1_, &CostCentreBox::focusReceived, this, &TFormLancamentos::CCentroCustos1Enter);
    connect(cCentroCustos1_, &CostCentreBox::focusLost, this, &TFormLancamentos::CCentroCustos1Exit);
    connect(cMovimento_, &QComboBox::activated, this, &TFormLancamentos::CMovimentoClick);
    connect(cConta1_, &QComboBox::activated, this, &TFormLancamentos::CConta1Click);
    connect(clancarMovimento_, &QCheckBox::clicked, this, &TFormLancamentos::ClancarMovimentoClick);
    // Covers leaving the box after typing a code. Enter is consumed by the event filter and
    // setText does not emit this signal, so those two paths call refreshBalance themselves.
    connect(eFavorecido_, &QLineEdit::editingFinished, this, &TFormLancamentos::refreshBalance);
    connect(eValor_, &QLineEdit::textChanged, this, &TFormLancamentos::showBalance);
    connect(cDebCre_, &QComboBox::currentIndexChanged, this, &TFormLancamentos::showBalance);
    // accept and reject both end in the overridden done(), where an OK may still be turned down.
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar_, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps exceptions from escaping into Qt's event loop. Whatever the work changed before it threw
// stays changed, so callers set their success flag as the last step of the work.
template <typename Work>
bool TFormLancamentos::guarded(Work&& work) {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& e) {
        if (context_.reportError) {
            context_.reportError(e);
        } else {
            showCausesOf(e, userMessages());
            userMessages().showMessage(MessageKind::Error, "Error", e.what());
        }
    } catch (...) {
        const std::runtime_error unknown("Erro desconhecido");
        if (context_.reportError)
            context_.reportError(unknown);
        else
            userMessages().showMessage(MessageKind::Error, "Error", unknown.what());
    }
    return false;
}

void TFormLancamentos::fill() {
    banks_ = cache::loadSnapshot(qnv::kSnapshotBankAccounts);
    {
        const std::unique_ptr<MemTable> kinds = cache::loadSnapshot(qnv::kSnapshotMovementKinds);
        // The table of movement kinds is needed just for its texts and goes at the end of this
        // block, while banks_ and payees_ are kept for later handlers and the post.
        fillList(*cMovimento_, columnTexts(*kinds, "DESCRICAO"));
    }
    payees_ = cache::loadSnapshot(qnv::kSnapshotPayees);
    fillList(*cFavorecidos_, columnTexts(*payees_, "NOME"));
    eCDs_->setText(q(context_.centre));

    // The cost centres, on the support database through the shared query.
    TTavikIBQuery& query = *context_.sharedQuery;
    TTavikIBTransaction& transaction = *context_.sharedTransaction;
    // The query and transaction are shared with the main window and may still be in use from
    // earlier work: the query is closed and an open transaction rolled back before both are
    // pointed at the support database.
    query.close();
    if (transaction.inTransaction())
        transaction.rollback();
    transaction.setDefaultDatabase(context_.supportDb);
    query.setDatabase(context_.supportDb);
    query.setTransaction(&transaction);
    transaction.setActive(false);
    transaction.setActive(true);
    query.close();
    query.sqlClear();
    for (const std::string& line : posting::costCentreQuery())
        query.sqlAdd(line);
    query.open();

    cCentroCustos1_->setDropDownWidth(0); // as wide as the box, whatever width it ends up with
    // The tree is kept as well as shown, because CCentroCustos1Exit checks the typed text against
    // it.
    tree_ = costCentreTreeOf(query);
    cCentroCustos1_->setTree(tree_);
    cCentroCustos1_->selectFirstNode();

    fillList(*cConta1_, columnTexts(*banks_, "CONTA"));
}

// An amount that cannot be read arrives here as zero, since MoneyBox::value() falls back to it.
EntryFields TFormLancamentos::fields() const {
    EntryFields f;
    f.favorecido = s(eFavorecido_->text());
    f.historico = s(eHistorico_->text());
    f.centroCustos = s(cCentroCustos1_->text());
    f.movimento = choiceOf(*cMovimento_);
    f.cd = s(eCDs_->text());
    f.debCre = s(cDebCre_->currentText());
    f.local = choiceOf(*cLocal_);
    f.valor = eValor_->value();
    f.despesa = s(cDespesa_->currentText());
    f.documento = s(eDocumento_->text());
    f.conta = choiceOf(*cConta1_);
    f.agencia = s(eAgencia_->text());
    f.banco = s(eBanco_->text());
    f.lancarMovimento = clancarMovimento_->isChecked();
    return f;
}

// Looks up the name for the typed code and selects it in the list. An unknown code empties the box
// and keeps the focus there; after an error the code stays typed and the focus does not move on.
void TFormLancamentos::EFavorecidoEnter() {
    bool found = false;
    guarded([&] {
        const std::string name = posting::payeeNameByCode(*context_.mainDb, s(eFavorecido_->text()));
        if (name.empty()) {
            inform(kPayeeNotFound);
            eFavorecido_->clear();
            eFavorecido_->setFocus();
            return;
        }
        // The list holds the payee table's payees only: one it lacks leaves it without a choice.
        cFavorecidos_->setCurrentIndex(cFavorecidos_->findText(q(name), Qt::MatchFixedString));
        found = true;
    });
    // Runs after a failed lookup too: a box just emptied no longer matches the balance held, so
    // the line under the amount is cleared.
    refreshBalance();
    if (found)
        focusNextChild();
}

void TFormLancamentos::CFavorecidosClick() {
    guarded([this] {
        eFavorecido_->setText(q(posting::payeeCodeByName(*context_.mainDb, s(cFavorecidos_->currentText()))));
    });
    refreshBalance();
}

void TFormLancamentos::EHistoricoEnter() {
    // A history the user typed is theirs: only an empty box, or one still
    // holding the text written here last, follows the chosen payee.
    if (!eHistorico_->text().isEmpty() && eHistorico_->text() != automaticHistory_)
        return;
    const QString payee = cFavorecidos_->currentIndex() >= 0 ? cFavorecidos_->currentText() : QString();
    // With payee ANA the box gets "PGTO DE KESTRO: ANA"; if the payee then changes to RUI, the
    // next entry into the box replaces it. Had the user added a word, the text would differ from
    // automaticHistory_ and stay.
    automaticHistory_ = q(kHistoryPrefix) + payee;
    eHistorico_->setText(automaticHistory_);
}

// With the text selected, the first key typed replaces the centre instead of adding to it.
void TFormLancamentos::CCentroCustos1Enter() { cCentroCustos1_->selectAll(); }

void TFormLancamentos::CCentroCustos1Exit() {
    guarded([this] {
        // The check may hand back a text for the box; without one, what was typed stays. The
        // proposals for kind and expense are applied either way, and an empty or unknown one
        // selects the first item.
        const posting::CostCentreCheck check =
            posting::checkCostCentre(*context_.supportDb, s(cCentroCustos1_->text()), tree_);
        if (check.boxText)
            cCentroCustos1_->setText(q(*check.boxText));
        selectMatching(*cDebCre_, check.proposal.debCre);
        selectMatching(*cDespesa_, check.proposal.despesa);
    });
}

void TFormLancamentos::CMovimentoClick() {
    guarded([this] {
        Value bankMovement;
        cache::fieldLookup(qnv::kSnapshotSettings, "movimento_bancario", "", bankMovement);
        // Disabling keeps the account chosen and its agency and bank shown.
        cConta1_->setEnabled(s(cMovimento_->currentText()) == bankMovement.asString());
    });
}

void TFormLancamentos::CConta1Click() {
    guarded([this] {
        // An account not in the snapshot leaves the agency and bank as they were.
        if (!banks_->locate("CONTA", Value(s(cConta1_->currentText()))))
            return;
        eAgencia_->setText(q(banks_->fieldByName("AGENCIA").asString()));
        eBanco_->setText(q(banks_->fieldByName("NOME_BANCO").asString()));
    });
}

void TFormLancamentos::ClancarMovimentoClick() {
    const bool on = clancarMovimento_->isChecked();
    // Disabling leaves the current items in place, so they are back in use when the box is ticked
    // again; fields() passes on the enabled state for the checks to see.
    for (QComboBox* list : {cMovimento_, cLocal_, cDespesa_})
        list->setEnabled(on);
}

QWidget* TFormLancamentos::controlFor(EntryControl control) const {
    switch (control) {
    case EntryControl::EFavorecido:
        return eFavorecido_;
    case EntryControl::EHistorico:
        return eHistorico_;
    case EntryControl::CMovimento:
        return cMovimento_;
    case EntryControl::CLocal:
        return cLocal_;
    case EntryControl::EDocumento:
        return eDocumento_;
    case EntryControl::EValor:
        return eValor_;
    case EntryControl::CConta1:
        return cConta1_;
    case EntryControl::CCentroCustos1:
        return cCentroCustos1_;
    }
    return eFavorecido_;
}

void TFormLancamentos::refuse(const CheckFailure& failure) {
    // The message comes first, so that the focus is set once the box has closed and given it back.
    inform(failure.message);
    controlFor(failure.focus)->setFocus();
}

void TFormLancamentos::refreshBalance() {
    const std::string typed = s(eFavorecido_->text());
    // The key is the text as typed. A failed lookup leaves balance_ empty, so the next call for
    // the same code asks the database again.
    if (balance_ && balance_->payee == typed)
        return;
    balance_.reset();
    if (const std::optional<PayeeCode> code = PayeeCode::parse(typed))
        guarded([&] { balance_ = PayeeBalance{typed, posting::payeeBalance(*context_.mainDb, code->value())}; });
    showBalance();
}

void TFormLancamentos::showBalance() {
    // While the code is being edited the balance held belongs to another payee, and the line is
    // blanked rather than show it.
    if (!balance_ || balance_->payee != s(eFavorecido_->text())) {
        lSaldoPrevisto_->clear();
        return;
    }
    const NumberSeparators& numbers = context_.format.numbers;
    // Uses the same signed amount as the like-entry search: a balance of 100.00 with a signed
    // amount of -30.00 shows 70.00 after the entry.
    const double after = balance_->balance + signedAmount(fields());
    lSaldoPrevisto_->setText(q("Saldo atual: " + formatBalance(balance_->balance, numbers) +
                               "  →  após o lançamento: " + formatBalance(after, numbers)));
}

// Asks up to two questions, each defaulting to No. A No to the first returns before the statements
// are looked up, leaving altered empty.
bool TFormLancamentos::confirmedDespiteWarnings(const EntryFields& f, posting::AlteredStatements& altered) {
    const std::optional<PayeeCode> code = PayeeCode::parse(f.favorecido);
    if (!code)
        return true; // no payee has it: the post itself refuses it
    if (const std::optional<posting::LikeEntry> like =
            posting::findLikeEntry(*context_.mainDb, code->value(), signedAmount(f), f.documento)) {
        if (userMessages().ask(kConfirmationTitle, posting::likeEntryQuestion(*like, context_.format),
                               QuestionButtons::YesNoDefaultNo) != Answer::Yes)
            return false;
    }
    altered = posting::statementsAlteredToday(*context_.supportDb, context_.centre, code->value(), context_.format);
    if (!altered.statements.empty() &&
        userMessages().ask(kConfirmationTitle, altered.warning + "\n\nLançar mesmo assim?",
                           QuestionButtons::YesNoDefaultNo) != Answer::Yes)
        return false;
    return true;
}

bool TFormLancamentos::postIfValid(LedgerEntry& written) {
    bool posted = false;
    posting::AlteredStatements altered;
    guarded([this, &posted, &written, &altered] {
        // Read once, so the checks, the questions and the post work on the same values.
        const EntryFields f = fields();
        std::optional<CheckFailure> failure = firstFailedCheck(
            f, [this](const std::string& code) { return posting::leafCount(*context_.supportDb, code); },
            context_.mainDb->textRoute());
        if (!failure) {
            if (!confirmedDespiteWarnings(f, altered))
                return; // the window stays as the user left it
            PostingTarget target{*context_.mainDb, *context_.sharedQuery, *context_.sharedTransaction, payees_.get(),
                                 *context_.clock};
            // The post can refuse as well as throw. A refusal comes back as a failure and is shown
            // like that of a check; an exception goes to guarded() and leaves posted false.
            failure = postEntry(f, target, &written);
        }
        if (failure) {
            refuse(*failure);
            return;
        }
        posted = true;
    });
    // The entry stands; the records of the statements it changed say so.
    if (posted && !altered.statements.empty())
        guarded([&] { IssuedStatements(*context_.supportDb).markAltered(altered.statements, written.coddh); });
    return posted;
}

// The cost centre, movement, kind, place, expense and account are left as chosen, for a run of
// similar entries.
void TFormLancamentos::emptyForNextEntry() {
    cFavorecidos_->setCurrentIndex(-1);
    eHistorico_->clear();
    eValor_->setValue(0);
    eDocumento_->clear();
    eFavorecido_->clear();
    balance_.reset(); // the post changed it: the next payee chosen is asked afresh
    showBalance();
}

void TFormLancamentos::done(int result) {
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    LedgerEntry written;
    if (!postIfValid(written))
        return; // the window stays as it was
    emptyForNextEntry();
    if (cLancar_->isChecked()) {
        // The fields empty at once for the next entry: this line is what says the last one went in.
        lGravado_->setText(QString::fromStdString("Lançamento " + written.coddh + " gravado, valor " +
                                                  formatBalance(written.valor, context_.format.numbers)));
        // QDialog::done was not called, so the dialog stays open. A later Cancel ends it with
        // Rejected, even though entries were posted.
        setResult(0);
        eFavorecido_->setFocus();
        eFavorecido_->selectAll();
        return;
    }
    QDialog::done(QDialog::Accepted);
}

void TFormLancamentos::keyPressEvent(QKeyEvent* event) {
    // QDialog would press its default button on Enter and so could post by accident; here Enter
    // clicks a button that has the focus and otherwise does nothing. Other keys, Escape among
    // them, keep their usual effect.
    if (isEnter(*event)) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormLancamentos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres on the part of the screen free of taskbars: a free area of 1920 by 1040 at the
    // origin has its centre at (959, 519), and taking off 278 and 182 puts the window at (681,
    // 337).
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Returning true swallows the event. For the payee box that stops Enter and refused characters
// before the box sees them; the history box still gets its focus event after its text is prepared.
bool TFormLancamentos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eFavorecido_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(*key)) {
            EFavorecidoEnter();
            return true;
        }
        return isRefusedPayeeKey(*key);
    }
    if (watched == eHistorico_ && event->type() == QEvent::FocusIn &&
        !isPassingFocus(static_cast<QFocusEvent*>(event)->reason()))
        EHistoricoEnter();
    return QDialog::eventFilter(watched, event);
}

std::unique_ptr<TFormLancamentos> openPostingWindow(const PostingContext& context, QWidget* parent) {
    auto window = std::make_unique<TFormLancamentos>(context, parent);
    window->fill();
    return window;
}

} // namespace kestros
