#pragma once

#include "data/dataset/MemTable.h"
#include "data/format/WorkstationFormat.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "ledger/AllCentresLedger.h"
#include "ledger/LedgerFilter.h"
#include "ledger/MainWindowState.h"
#include "ledger/QuickSearch.h"
#include "ledger/SavedView.h"
#include "posting/EntryClock.h"
#include "reports/widgets/StatementBatchDialog.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;

namespace kestros {
namespace reports {
class ReportSession;
}

struct AllCentresBalances;

class ClickableLabel;
class GridStatusLine;
class LedgerGrid;
class TFormGrafico;

// The module's main window: the ledger browser. A period and payee choice at
// the top, the grid of ledger entries, the balances under it and the tools of
// the bottom bar. Controls carry the object names the rest of the module and
// its users know them by (CCDs, CFavorecidos, Grade, ...).
//
// The window owns its two connections (main database AIBQNV, support database
// DBSuporte), its two queries with their transactions, and the table of
// distribution centres; its controls are Qt children. It deletes itself when
// closed. Every event handler runs guarded: errors go to the module's error
// handler. UI thread only.
class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    // What the host hands over when it opens the module.
    struct StartParameters {
        std::string caption;
        std::string databaseName;
        std::string userName;
        std::string password;
        std::int32_t instance = 0;
    };

    // Builds every control and component and installs the module's error
    // handler (the window's creation handler).
    explicit TFormPrincipal(QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    // The opening, after the window exists and the host has heard of it: the
    // caption, both connections, the bank-account snapshot, the dates, the
    // centre and payee lists, the grid's titles, the first ledger query (not
    // in multi-tier mode), the quick-search fields, and the window brought to
    // the front. Stops at the first step that fails and raises its error; what
    // the steps before it did stays.
    void startUp(const StartParameters& start);

    // What the actions read from the controls, taken now.
    MainWindowState state() const;
    // Whether "Todos os CDs" is ticked: the ledger query then reads every
    // centre at once.
    bool showsAllCentres() const;

    // The operations behind the events.
    void ledgerQuery();
    void balances();
    void centreSwitch();

    // Event handlers, each guarded.
    void BtConsultarClick();
    void CFavorecidosClick();
    void Label1Click();
    void Label2Click();
    void CCDsClick();
    void CTodosCDsClick();
    void MenuVisoesPopup();
    void SalvarVisao1Click();
    void EValorChange();
    void BtLancarClick();
    void BtCamposClick();
    void BtFiltrarClick();
    void BtGraficoClick();
    void Extrato1Click();
    void Imprimir1Click();
    void EditarModelo1Click();
    void AbrirapartirdeModelo1Click();
    void ExtratosTodos1Click();
    void VerificarExtrato1Click();
    // The grid's popup menu on the row under `pos` (viewport coordinates):
    // "Estornar lançamento", or why the row cannot be reversed.
    void GradeContextPopup(const QPoint& pos);

    // The saved view of that name, as the user saved it: the period by its
    // rule, the centre (or every centre), the payee, the filter, the columns
    // and the sort set, and the query run. A centre or payee the lists no
    // longer hold, or a filter that no longer applies, is said and left out.
    void applyView(const SavedView& view);
    // The window's choices now, under a name, with the period as `period`.
    SavedView currentView(std::string name, const PeriodRule& period) const;

    // The name of the control that has the keyboard focus, for the error log;
    // empty when none of the window's controls has it.
    std::string activeControlName() const;

    // The forms of the passwords this window works with (the database's and
    // the proxies'), to be taken out of whatever it shows or logs.
    std::vector<std::string> sessionSecrets() const;

    TTavikIBDatabase& AIBQNV() { return aibqnv_; }
    TTavikIBDatabase& DBSuporte() { return dbSuporte_; }
    TTavikIBQuery& Qry_Kestros() { return qryKestros_; }
    TTavikIBTransaction& Tr_Kestros() { return trKestros_; }
    TTavikIBQuery& Qry_Geral() { return qryGeral_; }
    TTavikIBTransaction& Tr_Geral() { return trGeral_; }
    // Empty until the opening has loaded the centres' snapshot.
    MemTable* centres() const { return centres_.get(); }
    const std::string& rememberedCentre() const { return rememberedCentre_; }
    std::int32_t instance() const { return instance_; }
    // The statement report, bound to Qry_Kestros.
    reports::ReportSession& frxReport1() { return *frxReport1_; }
    // The workstation's regional settings, captured when the window was made.
    const WorkstationFormat& workstationSettings() const { return format_; }
    // The chart window, once "Gráfico" opened it and until it is closed.
    TFormGrafico* grafico() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTopBar(QFrame* bar);
    void buildBalanceBar(QFrame* bar);
    void buildBottomBar(QFrame* bar);
    void connectEvents();
    // Marks "Consultar" while the rows shown are not those of the dates and
    // the centre now chosen; the mark only informs, it changes nothing.
    void markStaleRows();
    bool rowsAreStale() const;
    void resetBalanceLabels();
    // The grid, its running balance and the "Filtrar" button told whether the
    // statement is filtered now.
    void showFilterState();
    // The chart, when open, told what the rows shown were asked for.
    void updateChart();
    void fillCentres();
    void fillPayees(MemTable& payees);
    void fillPayeeEntries(const std::vector<std::string>& entries);

    // Every centre at once (AllCentresView.cpp).
    // The centres of the list, in its order, with their databases.
    std::vector<Centre> centreList() const;
    // The query's fields, the grid's columns and the actions of one centre
    // only, for the ledger of every centre or of one.
    void useCentreColumn(bool allCentres);
    void allCentresQuery();
    void showAllCentresPayees(PayeesByName payees);
    void allCentresBalances();
    void showAllCentresBalances(const std::vector<CentreOutcome>& outcomes);
    // The centres that did not answer, marked in CCDs and on "Todos os CDs";
    // none marked for an empty list.
    void markCentres(const std::vector<CentreOutcome>& outcomes);
    void tellFailedCentres(const std::vector<CentreOutcome>& outcomes);
    std::vector<CentreOutcome> withoutSessionSecrets(std::vector<CentreOutcome> outcomes) const;
    // Posting, the filter and the statements of every payee act on one
    // centre: disabled, each saying why, while the rows or the choice are of
    // every centre.
    void markOneCentreActions();
    bool oneCentreActionsBlocked() const;
    // Why "Filtrar" is disabled; empty while it is not.
    std::string filterNeedsOneCentre() const;
    // Why the row menu cannot reverse the current row here.
    std::string reversalNeedsOneCentre() const;
    reports::ReportSession& allCentresStatement();
    // The payee list of the centre chosen (or of every centre), built when it
    // is another's, with "TODOS" selected.
    void payeeListOfCentre();

    // Saved views (SavedViewsMenu.cpp).
    void buildViewsMenu(QWidget* bar);
    // The views as the record holds them now; a damaged one is said once.
    std::vector<SavedView> loadViews();
    void removeView(const std::string& name);
    // The first day of the workstation's week, as DateTime::dayOfWeek counts.
    int firstDayOfWeek() const;

    // Data components first: they go after the controls that show them.
    TTavikIBDatabase aibqnv_;
    TTavikIBDatabase dbSuporte_;
    TTavikIBTransaction trKestros_;
    TTavikIBTransaction trGeral_;
    TTavikIBQuery qryKestros_;
    TTavikIBQuery qryGeral_;
    std::unique_ptr<MemTable> centres_;
    std::string rememberedCentre_;
    std::int32_t instance_ = 0;
    WorkstationFormat format_;
    QuickSearchMemory quickSearchMemory_; // what EValor's keystrokes learnt
    // What the rows in the grid were asked for; empty until a query has
    // loaded them.
    struct ShownRows {
        DateTime from, to;
        std::string centre;
    };
    std::optional<ShownRows> shownRows_;
    LedgerFilter ledgerFilter_; // the statement the next "Filtrar" goes back to
    std::unique_ptr<reports::ReportSession> frxReport1_;
    std::unique_ptr<reports::ReportSession> frxReportCDs_; // the statement with CD, made when first shown
    PayeesByName allCentresPayees_;            // the payee list's names, while it is every centre's
    std::vector<CentreOutcome> centreOutcomes_; // how each centre answered the last query of every centre
    std::vector<std::string> damagedViewsTold_; // said once per window
    reports::StatementBatchChoices batchChoices_; // the last batch's, for the next one
    WorkstationClock entryClock_;                 // what a reversal's identifier is made of

    // Controls, owned by the window as Qt children.
    QFrame* panel1_ = nullptr;
    QLabel* label4_ = nullptr;
    QDateEdit* data1_ = nullptr;
    QLabel* label5_ = nullptr;
    QDateEdit* data2_ = nullptr;
    QComboBox* ccds_ = nullptr;
    QCheckBox* ctodosCDs_ = nullptr;
    QComboBox* cfavorecidos_ = nullptr;
    QPushButton* btConsultar_ = nullptr;
    QPushButton* btVisoes_ = nullptr;
    QMenu* menuVisoes_ = nullptr;
    LedgerGrid* grade_ = nullptr;
    QFrame* advPanel1_ = nullptr;
    ClickableLabel* label1_ = nullptr;
    QLabel* lsaldo_ = nullptr;
    ClickableLabel* label2_ = nullptr;
    QLabel* lsaldoGeral_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* lsaldoAnterior_ = nullptr;
    QLabel* label6_ = nullptr;
    QLabel* lsaldoFinal_ = nullptr;
    QFrame* barraStatus_ = nullptr;
    GridStatusLine* lstatus_ = nullptr;
    QFrame* eBarra_ = nullptr;
    QComboBox* ccampos_ = nullptr;
    QLineEdit* evalor_ = nullptr;
    QPushButton* btLancar_ = nullptr;
    QPushButton* btImprimir_ = nullptr;
    QPushButton* btFiltrar_ = nullptr;
    QPushButton* btCampos_ = nullptr;
    QPushButton* btGrafico_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    QPointer<TFormGrafico> grafico_; // the chart window while it is open; a Qt child
};

} // namespace kestros
