// The main window's saved views ("Visões"): saving the window's choices under
// a name, per user, and applying them again.
#include "module/UKestros.h"

#include "data/platform/LocalClock.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/BusyCursor.h"
#include "data/widgets/QtDateTime.h"
#include "ledger/GridColumns.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "ledger/PayeeList.h"
#include "ledger/RunningBalance.h"
#include "ledger/SavedViewStore.h"
#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UFiltro.h"
#include "ledger/widgets/UVisao.h"
#include "module/ModuleErrorHandler.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace kestros {
namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The name of a payee list's entry: "0007 - ANA" of one centre, "ANA" of
// every centre.
std::string payeeNameOf(const std::string& entry) {
    // The code takes four characters and the separator three, so "0007 - ANA" gives "ANA" from
    // position 7. The size test comes first: it keeps compare within the text and leaves an entry
    // with nothing after the separator whole.
    return entry.size() > 7 && entry.compare(4, 3, " - ") == 0 ? entry.substr(7) : entry;
}

// Compares through QString so that accented letters fold too: "Visão" equals "VISÃO", which a byte
// comparison of the UTF-8 would miss.
bool sameText(const std::string& a, const std::string& b) {
    return QString::compare(q(a), q(b), Qt::CaseInsensitive) == 0;
}

// The columns a view saved, those of the window's own; the window's columns
// the view does not name follow, as they are by default.
std::vector<GridColumn> viewColumns(const std::vector<GridColumn>& saved, const std::vector<GridColumn>& window) {
    // With A, B, C in the window and a view that saved C, X, A, C, the result is C, A, B: X is
    // unknown, the second C is a repeat, and B was not named.
    std::vector<GridColumn> columns;
    for (const GridColumn& c : saved) {
        const auto own = std::find_if(window.begin(), window.end(),
                                      [&](const GridColumn& w) { return w.fieldName == c.fieldName; });
        const bool twice = std::any_of(columns.begin(), columns.end(),
                                       [&](const GridColumn& t) { return t.fieldName == c.fieldName; });
        if (own == window.end() || twice)
            continue;
        // Starts from the window's own column and takes just visibility and width from the view,
        // so its other properties are the current ones, not those of the day it was saved.
        GridColumn column = *own;
        column.visible = c.visible;
        column.width = c.width;
        columns.push_back(std::move(column));
    }
    for (const GridColumn& w : window)
        if (std::none_of(columns.begin(), columns.end(), [&](const GridColumn& c) { return c.fieldName == w.fieldName; }))
            columns.push_back(w);
    return columns;
}

std::string viewSummary(const SavedView& v) {
    return describePeriod(v.period) + " - " + (v.allCentres ? std::string(kAllCentresEntry) : v.centre) + " - " +
           (v.payee.empty() ? std::string("TODOS") : v.payee) + (v.filter ? " - com filtro" : "");
}

} // namespace

// Converts to a week numbered from Sunday (1) to Saturday (7): Qt's Monday, 1, becomes 2, and its
// Sunday, 7, becomes 7 % 7 + 1 = 1. Saving and applying a view both use this, so a period rule is
// read with the same start of the week it was recognised with.
int TFormPrincipal::firstDayOfWeek() const {
    // Qt counts from Monday (1) to Sunday (7).
    return static_cast<int>(QLocale().firstDayOfWeek()) % 7 + 1;
}

void TFormPrincipal::buildViewsMenu(QWidget* bar) {
    btVisoes_ = new QPushButton(q("Visões"), bar);
    btVisoes_->setObjectName(q("BtVisoes"));
    btVisoes_->setFixedSize(81, 26);
    btVisoes_->setToolTip(q("Salvar as escolhas desta janela com um nome, ou aplicar uma visão salva"));
    menuVisoes_ = new QMenu(this);
    menuVisoes_->setObjectName(q("MenuVisoes"));
    // QMenu does not show the tooltips of its actions unless told to, and the summaries of the
    // views are given there.
    menuVisoes_->setToolTipsVisible(true);
    btVisoes_->setMenu(menuVisoes_);
    // Built as it drops down, from the record as it is then.
    connect(menuVisoes_, &QMenu::aboutToShow, this, &TFormPrincipal::MenuVisoesPopup);
}

// Reads the views stored under this window's object name. Damaged ones do not stop the rest from
// loading. This runs at each opening of the menu and at each save, so damagedViewsTold_ remembers
// what was already reported and the same warning does not return each time.
std::vector<SavedView> TFormPrincipal::loadViews() {
    SavedViewStore::Loaded loaded = SavedViewStore(objectName().toStdString()).load();
    std::string news;
    for (const std::string& d : loaded.damaged)
        if (std::find(damagedViewsTold_.begin(), damagedViewsTold_.end(), d) == damagedViewsTold_.end()) {
            damagedViewsTold_.push_back(d);
            news += "\r" + d;
        }
    if (!news.empty())
        userMessages().showMessage(MessageKind::Warning, "Aviso",
                                   "Visões salvas que não puderam ser lidas foram deixadas de lado; as outras estão "
                                   "no menu.\r" +
                                       news);
    // A member of a local is not moved on return by itself; without std::move the list would be
    // copied.
    return std::move(loaded.views);
}

// Saving comes first and does not depend on the stored views: if they cannot be read, runGuarded
// reports the error, the list stays empty and the menu still offers to save.
void TFormPrincipal::MenuVisoesPopup() {
    menuVisoes_->clear();
    QAction* save = menuVisoes_->addAction(q("Salvar visão atual…"));
    save->setObjectName(q("SalvarVisao1"));
    connect(save, &QAction::triggered, this, &TFormPrincipal::SalvarVisao1Click);
    std::vector<SavedView> views;
    runGuarded([&] { views = loadViews(); });
    if (views.empty())
        return;
    menuVisoes_->addSeparator();
    for (const SavedView& v : views) {
        QAction* apply = menuVisoes_->addAction(q(v.name));
        apply->setObjectName(q("Visao:" + v.name));
        apply->setToolTip(q(viewSummary(v)));
        // The action outlives this function's list, so it captures its own copy of the view.
        // runGuarded is needed because an exception must not pass through Qt's event loop.
        connect(apply, &QAction::triggered, this, [this, v] { runGuarded([&] { applyView(v); }); });
    }
    menuVisoes_->addSeparator();
    QMenu* remove = menuVisoes_->addMenu(q("Excluir visão"));
    remove->setObjectName(q("ExcluirVisao1"));
    for (const SavedView& v : views) {
        QAction* gone = remove->addAction(q(v.name));
        gone->setObjectName(q("Excluir:" + v.name));
        connect(gone, &QAction::triggered, this, [this, name = v.name] { runGuarded([&] { removeView(name); }); });
    }
}

void TFormPrincipal::SalvarVisao1Click() {
    runGuarded([this] {
        const MainWindowState now = state();
        const Period days{now.firstDay, now.lastDay};
        // The dialog opens with the rule that ruleOfDays finds for the days on screen, counted
        // from today; the rule saved is the one the dialog returns.
        TFormVisao dialog(days, ruleOfDays(days, platform::localNow(), firstDayOfWeek()), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Taken after the dialog is accepted, from the window's state at that moment. The name is
        // checked on the view, before the store is touched.
        const SavedView view = currentView(dialog.name(), dialog.rule());
        if (!isPlainViewName(view.name)) {
            userMessages().showMessage(MessageKind::Information, "Informação",
                                       "O nome da visão tem de ter de 1 a 60 caracteres, sem / \\ = [ ] ;");
            return;
        }
        const std::vector<SavedView> views = loadViews();
        // Names that differ just in case count as the same view, so saving "mensal" over "Mensal"
        // asks about replacing it.
        const bool exists = std::any_of(views.begin(), views.end(),
                                        [&](const SavedView& v) { return sameText(v.name, view.name); });
        if (exists && userMessages().ask("Salvar visão", "Já existe a visão \"" + view.name + "\". Substituí-la?",
                                         QuestionButtons::YesNo) != Answer::Yes)
            return;
        if (exists)
            SavedViewStore(objectName().toStdString()).remove(view.name);
        SavedViewStore(objectName().toStdString()).save(view);
    });
}

void TFormPrincipal::removeView(const std::string& name) {
    if (userMessages().ask("Excluir visão", "Excluir a visão \"" + name + "\"?", QuestionButtons::YesNo) ==
        Answer::Yes)
        SavedViewStore(objectName().toStdString()).remove(name);
}

// Collects what applyView needs to rebuild the window. Places are kept as names and the period as
// a rule, not as list positions or dates, because lists and days will have changed when the view
// is applied.
SavedView TFormPrincipal::currentView(std::string name, const PeriodRule& period) const {
    const MainWindowState now = state();
    SavedView v;
    v.name = std::move(name);
    v.period = period;
    v.allCentres = showsAllCentres();
    v.centre = v.allCentres ? std::string() : now.centre;
    // Index 0 stands for everyone and is kept as an empty text. Otherwise the name is kept without
    // its code, so it can be found both in one centre's list and in that of all centres.
    v.payee = now.payeeIndex > 0 ? payeeNameOf(now.payeeItem) : std::string();
    // A filter that is set but not applied to the query is not part of the view.
    if (LedgerFilter::isApplied(qryKestros_))
        v.filter = ledgerFilter_.setting();
    v.columns = grade_->gridColumns();
    if (const auto& sort = grade_->sortOrder())
        v.sort = SavedView::Sort{sort->fieldName, sort->descending};
    return v;
}

// Restores a view in the order its parts depend on each other: period, centre, payee, columns,
// query, then filter and sort. A part that does not fit the window as it is now is skipped and
// noted in leftOut, and one message at the end names what was skipped. An exception ends the work
// midway, with the earlier steps in place, and is reported by the runGuarded of the menu action.
void TFormPrincipal::applyView(const SavedView& view) {
    BusyCursor busy;
    std::vector<std::string> leftOut;
    // The saved rule is worked out against today, so the same view can give other days at each
    // use.
    const Period days = periodOf(view.period, platform::localNow(), firstDayOfWeek());
    data1_->setDate(toQDate(days.first));
    data2_->setDate(toQDate(days.last));

    if (view.allCentres && ctodosCDs_->isEnabled()) {
        ctodosCDs_->setChecked(true);
    } else {
        // findText gives -1 for a centre missing from the list. A view of all centres gets the
        // same -1 when the check box is disabled. In both cases the current centre stays and the
        // omission is noted.
        const int centre = view.allCentres ? -1 : ccds_->findText(q(view.centre), Qt::MatchExactly);
        if (centre < 0)
            leftOut.push_back("o CD " + (view.allCentres ? std::string(kAllCentresEntry) : view.centre) +
                              ", que não está na lista");
        ctodosCDs_->setChecked(false);
        // The list moves only with the connection (CCDsClick), so its entry names the database open.
        if (centre >= 0 && centre != ccds_->currentIndex()) {
            ccds_->setCurrentIndex(centre);
            centreSwitch();
        }
    }

    // The payee is looked up after the centre is settled, since the list and the form of its
    // entries depend on it.
    payeeListOfCentre();
    int payee = 0;
    if (!view.payee.empty()) {
        // Starts at 1 because entry 0 means everyone, and ends at the first match. If none
        // matches, payee stays 0 and the view shows everyone.
        for (int i = 1; i < cfavorecidos_->count() && payee == 0; ++i)
            if (sameText(payeeNameOf(cfavorecidos_->itemText(i).toStdString()), view.payee))
                payee = i;
        if (payee == 0)
            leftOut.push_back("o favorecido " + view.payee + ", que não está na lista");
    }
    cfavorecidos_->setCurrentIndex(payee);

    // A view saved without columns leaves the grid's columns alone. The centre column joins the
    // window's own when all centres are shown, so viewColumns can accept it from the view.
    if (!view.columns.empty()) {
        const std::vector<GridColumn> own =
            showsAllCentres() ? withCentreColumn(ledgerWindowColumns()) : ledgerWindowColumns();
        grade_->setGridColumns(viewColumns(view.columns, own));
    }
    // Must run before the filter and the sort, which look for their fields in the query's result.
    ledgerQuery();

    if (view.filter && !oneCentreActionsBlocked()) {
        if (const std::optional<FilterChoice> choice = choiceOn(qryKestros_, *view.filter)) {
            const FilterOutcome outcome = ledgerFilter_.apply(qryKestros_, *choice, format_);
            if (!outcome.applied)
                leftOut.push_back("o filtro (" + outcome.reason + ")");
        } else {
            leftOut.push_back("o filtro, sobre um campo que a consulta não tem (" + view.filter->fieldName + ")");
        }
        showFilterState();
    }
    // The running balance is exempt from the field test, as the grid can show it without a field
    // in the query. An unknown sort field leaves the grid's order untouched, while a view saved
    // without a sort clears it.
    if (view.sort && !qryKestros_.findField(view.sort->fieldName) && view.sort->fieldName != kRunningBalanceField)
        leftOut.push_back("a ordem, por um campo que a consulta não tem (" + view.sort->fieldName + ")");
    else
        grade_->setSortOrder(view.sort ? std::optional<LedgerGrid::Sort>(
                                             LedgerGrid::Sort{view.sort->fieldName, view.sort->descending})
                                       : std::nullopt);

    if (!leftOut.empty()) {
        std::string text = "A visão \"" + view.name + "\" foi aplicada sem:";
        for (const std::string& what : leftOut)
            text += "\r- " + what;
        userMessages().showMessage(MessageKind::Information, "Informação", text);
    }
}

} // namespace kestros
