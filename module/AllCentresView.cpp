// The main window's view of every distribution centre at once: the ledger
// query and the balances on all the centres' databases together, the centres
// that did not answer, and the actions that need one centre.
#include "module/UKestros.h"

#include "data/dataset/VisibleRows.h"
#include "data/ui/SecretText.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/BusyCursor.h"
#include "data/widgets/PaintMeanwhile.h"
#include "ledger/AllCentresBalances.h"
#include "ledger/GridColumns.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "ledger/widgets/FieldListFill.h"
#include "ledger/widgets/GridStatusLine.h"
#include "ledger/widgets/LedgerGrid.h"
#include "module/StatementReport.h"
#include "reports/statement/StatementLayout.h"
#include "reports/widgets/ReportSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

namespace kestros {
namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

constexpr const char* kPostingNeedsOneCentre =
    "Cada lançamento entra no banco de um CD: desmarque \"Todos os CDs\" e escolha o CD em \"CD:\" para lançar";
constexpr const char* kFilterNeedsOneCentre =
    "O filtro reescreve a consulta de um CD: desmarque \"Todos os CDs\" e escolha o CD em \"CD:\" para filtrar";
constexpr const char* kBatchNeedsOneCentre =
    "Os extratos de todos os favorecidos são os de um CD: desmarque \"Todos os CDs\" e escolha o CD";

} // namespace

void TFormPrincipal::showAllCentresPayees(PayeesByName payees) {
    allCentresPayees_ = std::move(payees);
    std::vector<std::string> entries{"TODOS"};
    entries.insert(entries.end(), allCentresPayees_.names().begin(), allCentresPayees_.names().end());
    fillPayeeEntries(entries);
}

bool TFormPrincipal::showsAllCentres() const { return ctodosCDs_->isChecked(); }

// Pairs each entry of the centre box with its database, in the box's order. The result is empty
// while the centre table is closed, and a name with no record in the table is left out, so that
// centre is not asked.
std::vector<Centre> TFormPrincipal::centreList() const {
    std::vector<Centre> list;
    if (!centres_ || !centres_->isActive())
        return list;
    // Read without moving the table's cursor, which the centre switch relies on.
    const VisibleRows rows(*centres_);
    const CellColumn nome = rows.column("NOME");
    const CellColumn db = rows.column("DB");
    for (int i = 0; i < ccds_->count(); ++i) {
        const std::string name = ccds_->itemText(i).toStdString();
        // The first record of the name, as the centre switch takes it.
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (nome.value(r).asString() == name) {
                list.push_back({name, db.value(r).asString()});
                break;
            }
    }
    return list;
}

// Fields and columns are rebuilt only when the ledger changes between the two shapes, so running
// the same kind of query again keeps the user's sort order and columns. The actions are marked in
// either case, since they also depend on the check box.
void TFormPrincipal::useCentreColumn(bool allCentres) {
    if (hasCentreField(qryKestros_) != allCentres) {
        // An order by CD has nothing to sort by in one centre's rows.
        if (!allCentres && grade_->sortOrder() && grade_->sortOrder()->fieldName == kCentreField)
            grade_->setSortOrder(std::nullopt);
        qryKestros_.close();
        qryKestros_.clearFields();
        if (allCentres)
            defineAllCentresLedgerFields(qryKestros_);
        else
            defineLedgerFields(qryKestros_);
        // The quick search offers the fields there are.
        fillFieldList(*ccampos_, qryKestros_);
        if (ccampos_->count() > 0)
            ccampos_->setCurrentIndex(0);
        // The defaults come from the fixed list of columns, while the columns on show are derived
        // from the grid's current ones, with only the centre column added or taken away.
        grade_->setDefaultGridColumns(allCentres ? withCentreColumn(ledgerWindowColumns()) : ledgerWindowColumns());
        // Also resets the grid's model, which must not read the fields gone.
        grade_->setGridColumns(allCentres ? withCentreColumn(grade_->gridColumns())
                                          : withoutCentreColumn(grade_->gridColumns()));
    }
    markOneCentreActions();
}

// The old rows and balances go first and shownRows_ is set only after the new rows are loaded. An
// exception on the way, such as the one for an unknown payee, therefore leaves a closed ledger and
// no record of rows shown.
void TFormPrincipal::allCentresQuery() {
    BusyCursor busy;
    resetBalanceLabels();
    qryKestros_.close();
    shownRows_.reset();
    useCentreColumn(true);

    const MainWindowState now = state();
    AllCentresAsk ask;
    ask.firstDay = now.firstDay;
    ask.lastDay = now.lastDay;
    // As for a new centre, a new list of payees comes first and this run asks
    // for all of them ("TODOS"), which is what the list then shows.
    ask.refreshPayees = now.centre != rememberedCentre_;
    if (!ask.refreshPayees && now.payeeIndex > 0) {
        ask.payee = allCentresPayees_.find(now.payeeItem);
        if (!ask.payee)
            throw LedgerError("Favorecido não encontrado em nenhum CD: '" + now.payeeItem + "'");
    }
    ask.payees = &allCentresPayees_;
    AllCentresAnswer answer = askAllCentres(aibqnv_, centreList(), ask, lstatus_->loadProgress());
    // The centre is remembered only once a payee list has arrived. If a refresh brings none,
    // rememberedCentre_ still differs from the window's centre and the next run asks for the list
    // again.
    if (answer.payees) {
        showAllCentresPayees(std::move(*answer.payees));
        rememberedCentre_ = now.centre;
    }

    // The rows come from each centre's own statement; the query's says only
    // that no filter of one centre's is in force.
    qryKestros_.sqlClear();
    qryKestros_.setTag(0);
    qryKestros_.loadData(answer.rows);
    shownRows_ = ShownRows{now.firstDay, now.lastDay, now.centre};
    // Secrets are taken out before the outcomes are stored, because the failure texts go from here
    // into tooltips and the warning box.
    centreOutcomes_ = withoutSessionSecrets(std::move(answer.centres));
    markStaleRows();
    showFilterState();
    updateChart();
    showAllCentresBalances(centreOutcomes_);
    // The warning comes last, when the rows, chart and totals it speaks of are already in place.
    tellFailedCentres(centreOutcomes_);
}

// Asks the centres for balances only and leaves the ledger's rows as they are. The outcomes
// replace those of the last query, so the marks on the centres follow this run; failures show
// there and in the partial mark, without a warning box.
void TFormPrincipal::allCentresBalances() {
    BusyCursor busy;
    const MainWindowState now = state();
    AllCentresAsk ask;
    ask.firstDay = now.firstDay;
    ask.lastDay = now.lastDay;
    if (now.payeeIndex > 0)
        ask.payee = allCentresPayees_.find(now.payeeItem);
    ask.payees = &allCentresPayees_;
    ask.rows = false;
    qryKestros_.first(); // a closed ledger fails here, before anyone is asked
    centreOutcomes_ = withoutSessionSecrets(
        askAllCentres(aibqnv_, centreList(), ask, [](std::size_t rows) { paintMeanwhile(rows); }).centres);
    showAllCentresBalances(centreOutcomes_);
}

void TFormPrincipal::showAllCentresBalances(const std::vector<CentreOutcome>& outcomes) {
    const AllCentresBalances all = kestros::allCentresBalances(qryKestros_, outcomes, state().payeeIndex <= 0);
    const std::string mark = all.partial() ? kPartialMark : "";
    const NumberSeparators& sep = format_.numbers;
    // One function gives both the label's total and the tooltip's breakdown by centre, so the two
    // cannot end up showing different figures.
    const auto show = [&](QLabel* label, const std::function<std::string(const Balances&)>& figure) {
        label->setText(q(figure(all.total) + mark));
        label->setToolTip(q(balanceBreakdown(all, figure)));
    };
    show(lsaldo_, [&](const Balances& b) { return balanceLine(b, sep); });
    show(lsaldoGeral_, [&](const Balances& b) { return formatBalance(b.general, sep); });
    show(lsaldoAnterior_, [&](const Balances& b) { return formatBalance(b.opening, sep); });
    show(lsaldoFinal_, [&](const Balances& b) { return formatBalance(b.closing(), sep); });
    // The grid's model starts from the same opening total that the label shows.
    grade_->ledgerModel()->setOpeningBalance(all.total.opening);
    markCentres(outcomes);
}

// Every entry is written on every call: an empty QVariant wipes the mark of an earlier run. A
// centre without an outcome counts as not failed, so an empty list clears all the marks.
void TFormPrincipal::markCentres(const std::vector<CentreOutcome>& outcomes) {
    QStringList silent;
    for (int i = 0; i < ccds_->count(); ++i) {
        const std::string name = ccds_->itemText(i).toStdString();
        const auto o = std::find_if(outcomes.begin(), outcomes.end(),
                                    [&](const CentreOutcome& c) { return c.centre == name; });
        const bool failed = o != outcomes.end() && !o->answered();
        ccds_->setItemData(i, failed ? QVariant(QColor(176, 0, 0)) : QVariant(), Qt::ForegroundRole);
        ccds_->setItemData(i, failed ? QVariant(style()->standardIcon(QStyle::SP_MessageBoxWarning)) : QVariant(),
                           Qt::DecorationRole);
        ccds_->setItemData(i, failed ? QVariant(q("Sem resposta na última consulta de todos os CDs: " + o->failure))
                                     : QVariant(),
                           Qt::ToolTipRole);
        if (failed)
            silent << q(name);
    }
    ctodosCDs_->setProperty("partial", !silent.isEmpty());
    ctodosCDs_->setToolTip(silent.isEmpty() ? QString()
                                            : QStringLiteral("Sem resposta: %1. Os totais são parciais.")
                                                  .arg(silent.join(QStringLiteral(", "))));
    // The normal colour is read from the panel, since the check box's own palette may still hold
    // the red of an earlier run.
    QPalette colours = ctodosCDs_->palette();
    colours.setColor(QPalette::WindowText, silent.isEmpty() ? panel1_->palette().color(QPalette::WindowText)
                                                            : QColor(176, 0, 0));
    ctodosCDs_->setPalette(colours);
}

void TFormPrincipal::tellFailedCentres(const std::vector<CentreOutcome>& outcomes) {
    std::string which;
    std::size_t failed = 0;
    for (const CentreOutcome& o : outcomes)
        if (!o.answered()) {
            which += "\r" + o.centre + ": " + o.failure;
            ++failed;
        }
    // This return also covers an empty list of outcomes, where 0 failed of 0 would otherwise read
    // as no centre having answered.
    if (failed == 0)
        return;
    // With three centres, one or two failures give the partial text and three give the text that
    // none answered.
    const std::string head = failed == outcomes.size()
                                 ? "Nenhum CD respondeu; não há lançamentos a mostrar."
                                 : "Nem todos os CDs responderam: a lista e os totais mostram só os outros (parcial).";
    // Each failure already begins with a line break, so this extra one leaves a blank line under
    // the heading.
    userMessages().showMessage(MessageKind::Warning, "Aviso", head + "\r" + which);
}

std::vector<CentreOutcome> TFormPrincipal::withoutSessionSecrets(std::vector<CentreOutcome> outcomes) const {
    // A server's message may quote what it was sent.
    const std::vector<std::string> secrets = sessionSecrets();
    for (CentreOutcome& o : outcomes)
        o.failure = withoutSecrets(std::move(o.failure), secrets);
    return outcomes;
}

// An empty result means that filtering is allowed.
std::string TFormPrincipal::filterNeedsOneCentre() const {
    return oneCentreActionsBlocked() ? kFilterNeedsOneCentre : std::string();
}

// Unticking the box is not enough to free these actions: they stay blocked while the ledger still
// has its centre field, which useCentreColumn(false) removes.
bool TFormPrincipal::oneCentreActionsBlocked() const { return showsAllCentres() || hasCentreField(qryKestros_); }

// Names the centre of the current row where there is one: a row of "Recife" gives "escolha o CD
// Recife". With a closed ledger or an empty centre field the wording falls back to "o CD do
// lançamento".
std::string TFormPrincipal::reversalNeedsOneCentre() const {
    const Field* centre = qryKestros_.isActive() ? qryKestros_.findField(kCentreField) : nullptr;
    const std::string which = centre && !centre->isNull() ? "o CD " + centre->asString() : "o CD do lançamento";
    return "estorna-se no banco de um CD: desmarque \"Todos os CDs\" e escolha " + which + " em \"CD:\"";
}

void TFormPrincipal::markOneCentreActions() {
    const bool all = oneCentreActionsBlocked();
    btLancar_->setEnabled(!all);
    btLancar_->setToolTip(all ? q(kPostingNeedsOneCentre) : QString());
    btFiltrar_->setEnabled(!all);
    showFilterState(); // its tooltip says why while it is disabled
    // The action is found by its object name, and a menu without it is simply passed over.
    if (QAction* batch = popupMenu1_->findChild<QAction*>(QStringLiteral("ExtratosTodos1"))) {
        batch->setEnabled(!all);
        batch->setToolTip(all ? q(kBatchNeedsOneCentre) : batch->text());
    }
    // Qt menus do not show their actions' tooltips unless told to, and the reason for the disabled
    // action is in one.
    popupMenu1_->setToolTipsVisible(true);
}

// The report is built on first use and then kept, so its export filters are set up once. It reads
// qryKestros_, and the reference returned stays owned by frxReportCDs_.
reports::ReportSession& TFormPrincipal::allCentresStatement() {
    if (!frxReportCDs_) {
        frxReportCDs_ = makeStatementReport(qryKestros_, format_, reports::statementLayoutWithCentres());
        reports::setUpExportFilters(*frxReportCDs_);
    }
    return *frxReportCDs_;
}

} // namespace kestros
