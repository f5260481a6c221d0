#pragma once

#include "data/format/WorkstationFormat.h"
#include "posting/CostCentreTree.h"
#include "posting/EntryChecks.h"
#include "posting/PostingRecords.h"
#include "posting/PostingWarnings.h"

#include <QDialog>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestros {

class CostCentreBox;
class EntryClock;
class MemTable;
class MoneyBox;
class TTavikIBDatabase;
class TTavikIBQuery;
class TTavikIBTransaction;

// What the main window hands the posting window: its two connections, its
// shared query and transaction, the centre selected in its list, the
// workstation's formats it captured, and where errors of the window's events
// go (the module's error handler). The connections, query and transaction are
// not owned by the window and must outlive it.
struct PostingContext {
    TTavikIBDatabase* mainDb = nullptr;
    TTavikIBDatabase* supportDb = nullptr;
    TTavikIBQuery* sharedQuery = nullptr;            // Qry_Geral
    TTavikIBTransaction* sharedTransaction = nullptr; // Tr_Geral
    std::string centre;                               // the text of the main window's CCDs
    WorkstationFormat format;                         // how the workstation writes and reads amounts
    std::function<void(const std::exception&)> reportError;
    const EntryClock* clock = nullptr; // the process's entry clock when not given
};

// The posting window "Lançamentos": the user records Kestro entries for
// payees, each optionally mirrored in the cash book. On OK the entry is
// checked, the user is asked when the ledger already holds the same entry
// or when the entry changes a statement already issued, and it is posted;
// with "&Continuar Lançando" the window then stays open, says under the
// fields which entry was stored (its identifier and amount) and is emptied
// for the next one, otherwise it closes with result OK. A check that fails,
// or a post that fails, leaves every field as it was.
//
// The controls carry the object names users and the rest of the module know
// them by (EFavorecido, CCentroCustos1, BtOk, ...). Under the amount,
// LSaldoPrevisto shows the payee's general balance and the balance after the
// entry, as the payee, the amount and the kind change. The window owns its
// controls (Qt children) and its copies of the bank-account and payee
// snapshots. UI thread only.
class TFormLancamentos : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 557;
    static constexpr int kClientHeight = 364;

    explicit TFormLancamentos(PostingContext context, QWidget* parent = nullptr);
    ~TFormLancamentos() override;

    // The opening: the snapshots of bank accounts, movement kinds and payees
    // into their lists, the centre, the cost centres from the support database
    // into the tree (its first node chosen), the accounts. A missing snapshot
    // or a failed query raises, and the window is not to be shown.
    void fill();

    // The window's fields as the checks and the post read them.
    EntryFields fields() const;

    // Event handlers.
    void EFavorecidoEnter(); // Enter typed in EFavorecido: payee lookup by code
    void CFavorecidosClick();
    void EHistoricoEnter(); // focus received: an empty or automatic history names the payee
    void CCentroCustos1Enter();
    void CCentroCustos1Exit();
    void CMovimentoClick();
    void CConta1Click();
    void ClancarMovimentoClick();

protected:
    // The close request: any result but OK closes at once; OK checks and posts.
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setTabOrder();
    void connectEvents();
    QComboBox* choiceList(const char* name);
    QLineEdit* textBox(const char* name);
    QWidget* controlFor(EntryControl control) const;
    void refuse(const CheckFailure& failure);
    bool postIfValid(LedgerEntry& written);
    // Asks about a like entry and the statements the entry changes; false
    // when the user says no to either. `altered` receives those statements.
    bool confirmedDespiteWarnings(const EntryFields& fields, posting::AlteredStatements& altered);
    // The payee's balance is looked up once per payee chosen; the line under
    // the amount follows the amount and the kind without asking again.
    void refreshBalance();
    void showBalance();
    void emptyForNextEntry();
    // Runs one handler's work; an error goes to the context's reporter.
    template <typename Work>
    bool guarded(Work&& work);

    PostingContext context_;
    std::unique_ptr<MemTable> banks_;  // "seg01.data"
    std::unique_ptr<MemTable> payees_; // "seg13.data"
    CostCentreTree tree_;
    QString automaticHistory_; // what EHistoricoEnter last wrote

    QLineEdit* eFavorecido_ = nullptr;
    QComboBox* cFavorecidos_ = nullptr;
    QLineEdit* eHistorico_ = nullptr;
    CostCentreBox* cCentroCustos1_ = nullptr;
    QComboBox* cMovimento_ = nullptr;
    QLineEdit* eCDs_ = nullptr;
    QComboBox* cDebCre_ = nullptr;
    QComboBox* cLocal_ = nullptr;
    MoneyBox* eValor_ = nullptr;
    QComboBox* cDespesa_ = nullptr;
    QLineEdit* eDocumento_ = nullptr;
    QComboBox* cConta1_ = nullptr;
    QLineEdit* eAgencia_ = nullptr;
    QLineEdit* eBanco_ = nullptr;
    QPushButton* btOk_ = nullptr;
    QPushButton* btCancelar_ = nullptr;
    QCheckBox* clancarMovimento_ = nullptr;
    QCheckBox* cLancar_ = nullptr;
    QLabel* lSaldoPrevisto_ = nullptr;

    struct PayeeBalance {
        std::string payee; // the code as typed
        double balance = 0;
    };
    std::optional<PayeeBalance> balance_; // of the payee in EFavorecido, when looked up
    QLabel* lGravado_ = nullptr; // what the last post with "Continuar Lançando" stored
};

// The opening of the click on "Lançar", up to the modal show: a new window,
// given the context, filled. Errors propagate; the window is then gone. The
// caller shows it modally (exec), whose result is QDialog::Accepted when it
// closed after a post with OK. A window with a parent must go before it.
std::unique_ptr<TFormLancamentos> openPostingWindow(const PostingContext& context, QWidget* parent);

} // namespace kestros
