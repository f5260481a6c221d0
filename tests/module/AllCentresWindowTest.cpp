// "Todos os CDs" beside "CD:", end to end on the demo's three centres: the
// rows of every centre in date and time order with their centre first, the
// balances of all of them with each one's share, the payees of all of them by
// name, a centre that cannot be reached, the actions of one centre, and the
// statement and list report of the rows of every centre.
#include "AllCentresOracle.h"
#include "FormPrincipalFixture.h"
#include "ReportWindow.h"

#include "data/dataset/VisibleRows.h"
#include "ledger/widgets/LedgerGrid.h"
#include "reports/pages/PreparedReport.h"
#include "reports/widgets/PreviewWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace kestros {
namespace {

using test::CentreOracle;
using test::demoCentre;
using test::money;

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Runs the main window on local databases through the shared fixture. SetUp leaves the window
// closed, so that a test can first read its expected figures with isql-fb or change the host's
// files, and then call open().
class AllCentresWindowTest : public test::FormPrincipalFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, because the host directory written to on the next line
        // belongs to it.
        FormPrincipalFixture::SetUp();
        place_.writeHostSnapshots();
        last_ = demoCentre("BORVEX").stats.lastDay;
        first_ = DateTime{last_.days - 20, 0};
    }

    // The user ticks "Todos os CDs" and asks for the period.
    void queryAllCentres() {
        // A click toggles the box, so this expects it to be unticked. The assertion below it
        // leaves just this helper when it fails; the calling test goes on.
        control<QCheckBox>("CTodosCDs").click();
        ASSERT_TRUE(control<QCheckBox>("CTodosCDs").isChecked());
        query(first_, last_);
    }

    std::string label(const char* name) { return control<QLabel>(name).text().toStdString(); }
    std::string tip(const char* name) { return control<QLabel>(name).toolTip().toStdString(); }

    // Each row's centre and identifier, in the order shown.
    std::vector<std::pair<std::string, std::string>> shownRows() {
        // Reads through the visible rows, so the order is the one on screen. Tests compare it with
        // the reports and take its first entry as the grid's first row.
        const VisibleRows rows(form_->Qry_Kestros());
        const CellColumn cd = rows.column("CD"), coddh = rows.column("CODDH");
        std::vector<std::pair<std::string, std::string>> out;
        for (std::size_t i = 0; i < rows.size(); ++i)
            out.emplace_back(cd.value(i).asString(), coddh.value(i).asString());
        return out;
    }

    DateTime first_, last_;
};

TEST_F(AllCentresWindowTest, ShowsEveryCentresRowsInTimeOrderAndTheirBalancesWithEachCentresShare) {
    // The expected figures are read before open(), while the window does not yet hold the database
    // files.
    const std::vector<CentreOracle> oracle = test::everyCentreOracle(first_, last_);
    open();
    queryAllCentres();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;

    // Every centre's rows, each under its name.
    std::map<std::string, std::set<std::string>> byCentre;
    for (const auto& [cd, coddh] : shownRows())
        byCentre[cd].insert(coddh);
    std::size_t rows = 0;
    for (const CentreOracle& o : oracle) {
        // operator[] makes an empty set for a centre that is missing from the grid, so the
        // comparison fails with the centre's name instead of throwing.
        EXPECT_EQ(byCentre[o.centre], o.coddh) << o.centre;
        rows += o.rows;
    }
    // The sets above would hide a row shown twice; the plain count does not.
    EXPECT_EQ(form_->Qry_Kestros().recordCount(), rows);
    // Guards the demo data: with a handful of rows the order checked below would prove little.
    EXPECT_GT(rows, 100u);

    // In date and time order, as one centre's are.
    const VisibleRows shown(form_->Qry_Kestros());
    const CellColumn data = shown.column("DATA"), hora = shown.column("HORA");
    // Gives a row's day and time as a pair, which compares by day first. A missing date becomes
    // day -1000000 and a missing time -1, so on one day a row without a time counts as earlier
    // than one at midnight: {5, -1} comes before {5, 0}.
    const auto moment = [&](std::size_t i) {
        return std::pair{data.dateTime(i).value_or(DateTime{-1000000, 0}).days,
                         hora.dateTime(i) ? static_cast<std::int64_t>(hora.dateTime(i)->ticks) : -1};
    };
    // Equal moments are allowed, since rows of different centres can share a date and time. The
    // order among them is not checked.
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_LE(moment(i - 1), moment(i)) << "row " << i;

    // The centre is the grid's first column.
    LedgerGrid& grid = control<LedgerGrid>("Grade");
    EXPECT_EQ(grid.ledgerModel()->headerData(0, Qt::Horizontal).toString().toStdString(), "CD");

    // The balances are the three centres', each one's in the tooltip.
    double period = 0, general = 0, opening = 0, sales = 0;
    std::string generalTip, openingTip;
    for (const CentreOracle& o : oracle) {
        period += o.period;
        general += o.general;
        opening += o.opening;
        sales += o.sales;
        // Builds the expected tooltip, one "centre: figure" line for each centre in the oracle's
        // order. The line break goes before each line except the first, so the text does not end
        // in one.
        generalTip += (generalTip.empty() ? "" : "\n") + o.centre + ": " + money(o.general);
        openingTip += (openingTip.empty() ? "" : "\n") + o.centre + ": " + money(o.opening);
    }
    EXPECT_EQ(label("LSaldoGeral"), money(general));
    EXPECT_EQ(label("LSaldoAnterior"), money(opening));
    EXPECT_EQ(label("LSaldoFinal"), money(opening + period));
    const std::string line = label("LSaldo");
    // The label holds three figures split by slashes. Sales and the period's sum are compared; the
    // third is left open.
    EXPECT_TRUE(line.starts_with(money(sales) + " / " + money(period) + " / ")) << line;
    EXPECT_EQ(tip("LSaldoGeral"), generalTip);
    EXPECT_EQ(tip("LSaldoAnterior"), openingTip);
    const std::string periodTip = tip("LSaldo");
    // Two line breaks mean three lines, one for each centre.
    EXPECT_EQ(std::count(periodTip.begin(), periodTip.end(), '\n'), 2) << periodTip;

    // The payees of all three by name, each once.
    std::set<std::string> names;
    // A set, because a payee known to several centres must be offered once.
    for (const CentreOracle& o : oracle)
        names.insert(o.payees.begin(), o.payees.end());
    const std::vector<std::string> items = test::itemsOf(control<QComboBox>("CFavorecidos"));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), "TODOS");
    EXPECT_EQ(std::set<std::string>(items.begin() + 1, items.end()), names);
    EXPECT_EQ(items.size(), names.size() + 1);

    // Posting, the filter, the statements of every payee and a reversal belong to one centre.
    for (const char* name : {"BtLancar", "BtFiltrar"}) {
        EXPECT_FALSE(control<QPushButton>(name).isEnabled()) << name;
        // The tooltip has to name the checkbox, so the user can tell why the button is disabled.
        EXPECT_NE(control<QPushButton>(name).toolTip().indexOf(QStringLiteral("Todos os CDs")), -1) << name;
    }
    const QAction* batch = form_->findChild<QAction*>(QStringLiteral("ExtratosTodos1"));
    ASSERT_NE(batch, nullptr);
    EXPECT_FALSE(batch->isEnabled());
    // Takes a cell of the first row, in the column after the centre's. The popup's text is later
    // compared with the centre of that same row.
    const QModelIndex first = grid.model()->index(0, 1);
    const QPoint at = grid.visualRect(first).center();
    bool popped = false;
    // The handler is registered before the event is sent, because the menu appears while the event
    // is being handled. It closes the menu itself, and "popped" shows afterwards that it ran at
    // all.
    test::whenShown<QMenu>([&](QMenu& menu) {
        popped = true;
        const QAction* estornar = menu.findChild<QAction*>(QStringLiteral("Estornar1"));
        ASSERT_NE(estornar, nullptr);
        EXPECT_FALSE(estornar->isEnabled());
        // A reversal belongs to the centre of the clicked row, so the disabled entry tells the
        // user which centre to choose.
        EXPECT_NE(estornar->text().indexOf(QStringLiteral("escolha o CD ") + q(shownRows().front().first)), -1)
            << estornar->text().toStdString();
        menu.close();
    });
    // Sent to the viewport, with the position in its coordinates, since that is the widget under
    // the mouse in a scrolling view.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &click);
    EXPECT_TRUE(popped) << "no popup menu";
}

TEST_F(AllCentresWindowTest, ANameChosenIsThatPayeeInEveryCentre) {
    // A name that more than one centre knows, when there is one.
    std::map<std::string, int> centresOf;
    // Counts in how many payee lists each name occurs. For Ana 1, Bia 3 and Caio 3 the search
    // below takes Bia: the map is in name order and max_element keeps the first of equal counts.
    // When no name is shared it takes one with a count of 1, and the test still holds.
    for (const CentreOracle& o : test::everyCentreOracle(first_, last_))
        for (const std::string& n : o.payees)
            ++centresOf[n];
    const auto shared = std::max_element(centresOf.begin(), centresOf.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(shared, centresOf.end());
    const std::string name = shared->first;
    // Reads the figures again for this name alone, still before the window is opened. A centre
    // that has no such active payee adds zero rows and a zero balance.
    const std::vector<CentreOracle> oracle = test::everyCentreOracle(first_, last_, name);

    open();
    queryAllCentres();
    // The entry is found by the start of its text, as the list of every centre shows plain names
    // without a code.
    pick("CFavorecidos", indexStartingWith("CFavorecidos", name));
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;

    std::size_t rows = 0;
    double general = 0;
    for (const CentreOracle& o : oracle) {
        rows += o.rows;
        general += o.general;
    }
    EXPECT_EQ(form_->Qry_Kestros().recordCount(), rows) << name << " in " << shared->second << " centres";
    EXPECT_EQ(label("LSaldoGeral"), money(general));
    EXPECT_EQ(control<QComboBox>("CFavorecidos").currentText().toStdString(), name);
}

TEST_F(AllCentresWindowTest, ACentreThatCannotBeReachedLeavesTheOthersShownAndTheTotalsPartial) {
    // Read from the real databases, so it still includes NORTE as its third entry. The checks
    // below add up entries 0 and 1 only.
    const std::vector<CentreOracle> oracle = test::everyCentreOracle(first_, last_);
    // The case expression replaces the path of NORTE and keeps the rest of the centre list. It
    // must be in place before open().
    place_.writeSnapshot("seg07.data", test::demoWorld().supportDatabase,
                         "select nome, case when nome = 'NORTE' then '" + (place_.hostDir() / "sumiu.fdb").string() +
                             "' else db end as db from centros_distribuicao order by nome");
    open();
    queryAllCentres();

    ASSERT_EQ(messages_.shown.size(), 1u);
    const std::string& told = messages_.shown[0].text;
    EXPECT_EQ(messages_.shown[0].kind, MessageKind::Warning);
    EXPECT_NE(told.find("NORTE: "), std::string::npos) << told;
    EXPECT_NE(told.find("sumiu.fdb"), std::string::npos) << "the database's own words: " << told;
    // A centre that answered must not be named in the warning.
    EXPECT_EQ(told.find("BORVEX: "), std::string::npos) << told;

    std::set<std::string> centres;
    for (const auto& row : shownRows())
        centres.insert(row.first);
    EXPECT_EQ(centres, (std::set<std::string>{"BORVEX", "LITORAL"}));
    EXPECT_EQ(form_->Qry_Kestros().recordCount(), oracle[0].rows + oracle[1].rows);

    EXPECT_EQ(label("LSaldoGeral"), money(oracle[0].general + oracle[1].general) + " (parcial)");
    // The other three figures are totals over the centres as well, so each carries the same mark.
    for (const char* figure : {"LSaldo", "LSaldoAnterior", "LSaldoFinal"})
        EXPECT_TRUE(label(figure).ends_with(" (parcial)")) << figure << ": " << label(figure);
    // The balance's tooltip keeps a line for the missing centre and gives the reason in brackets,
    // in place of a figure.
    EXPECT_NE(tip("LSaldoGeral").find("NORTE: sem resposta ("), std::string::npos) << tip("LSaldoGeral");

    // The centre is marked where it is chosen.
    QComboBox& list = control<QComboBox>("CCDs");
    const int norte = indexStartingWith("CCDs", "NORTE");
    EXPECT_TRUE(list.itemData(norte, Qt::ToolTipRole).toString().startsWith(QStringLiteral("Sem resposta")));
    // An invalid value means that no tooltip was set at all, so a centre that answered stays
    // unmarked.
    EXPECT_FALSE(list.itemData(indexStartingWith("CCDs", "BORVEX"), Qt::ToolTipRole).isValid());
    EXPECT_EQ(control<QCheckBox>("CTodosCDs").toolTip().toStdString(),
              "Sem resposta: NORTE. Os totais são parciais.");
}

TEST_F(AllCentresWindowTest, UntickedTheWindowShowsOneCentreAgainWithItsTools) {
    const CentreOracle borvex = test::centreOracle("BORVEX", first_, last_);
    open();
    queryAllCentres();
    // Makes sure the view of every centre really showed more than BORVEX's own rows; otherwise the
    // return to one centre would prove nothing.
    ASSERT_GT(form_->Qry_Kestros().recordCount(), borvex.rows);
    // A sort by the centre, which one centre's rows cannot keep.
    LedgerGrid& grid = control<LedgerGrid>("Grade");
    // Column 0 is the centre while the box is ticked.
    grid.sortByGridColumn(0);
    ASSERT_EQ(grid.sortOrder()->fieldName, "CD");

    control<QCheckBox>("CTodosCDs").click();
    // The query runs again after the box is unticked, for the same period, so its rows can be
    // compared with the figures read at the start.
    query(first_, last_);
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(form_->Qry_Kestros().recordCount(), borvex.rows);
    // With one centre the result has no CD field. That is why the sort by it must be dropped too,
    // as checked below.
    EXPECT_EQ(form_->Qry_Kestros().findField("CD"), nullptr);
    EXPECT_NE(grid.ledgerModel()->headerData(0, Qt::Horizontal).toString().toStdString(), "CD");
    EXPECT_FALSE(grid.sortOrder().has_value());
    EXPECT_EQ(label("LSaldoGeral"), money(borvex.general));
    EXPECT_TRUE(tip("LSaldoGeral").empty());
    EXPECT_TRUE(control<QPushButton>("BtLancar").isEnabled());
    EXPECT_TRUE(control<QPushButton>("BtFiltrar").isEnabled());
    // BORVEX's own payees again, with their codes.
    EXPECT_TRUE(test::itemsOf(control<QComboBox>("CFavorecidos")).at(1).substr(4, 3) == " - ");

    // Picking a centre in "CD:" leaves the view of every centre as well.
    control<QCheckBox>("CTodosCDs").click();
    // The box was ticked again just before, so this shows that choosing a centre unticks it
    // without a click on the box.
    pick("CCDs", indexStartingWith("CCDs", "LITORAL"));
    EXPECT_FALSE(control<QCheckBox>("CTodosCDs").isChecked());
}

TEST_F(AllCentresWindowTest, TheStatementAndTheListReportPrintTheRowsWithTheirCentre) {
    open();
    queryAllCentres();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    // Taken from the grid in its order and with repeats, so the reports must print the same rows
    // in the same sequence, not merely the same centres.
    std::vector<std::string> centres;
    for (const auto& row : shownRows())
        centres.push_back(row.first);

    // Presses "Imprimir", clicks the named entry in its menu and hands the finished report to
    // "inspect". Both handlers are registered before the press, because the menu and then the
    // preview appear as a consequence of it.
    const auto preview = [&](const char* entry, const std::function<void(const reports::PreparedReport&)>& inspect) {
        bool inspected = false;
        test::whenShown<QMenu>([entry](QMenu& menu) {
            QAction* action = menu.findChild<QAction*>(QString::fromLatin1(entry));
            ASSERT_NE(action, nullptr) << entry;
            // Clicks at the middle of the entry as a user would, so the entry has to be enabled
            // and visible in the menu.
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
        });
        test::whenShown<reports::PreviewWindow>([&](reports::PreviewWindow& p) {
            // The report is inspected once it is finished, as the row texts of a report still
            // being prepared would be incomplete.
            EXPECT_TRUE(test::waitFor([&] { return p.report() && p.report()->finished(); }));
            inspect(*p.report());
            inspected = true;
            p.close();
        });
        QTest::mouseClick(&control<QPushButton>("BtImprimir"), Qt::LeftButton);
        // Waits for the flag, since the preview may appear after the click has returned. A preview
        // that does not come ends as a failure with the entry's name.
        EXPECT_TRUE(test::waitFor([&] { return inspected; })) << entry << " showed no preview";
    };
    preview("Extrato1", [&](const reports::PreparedReport& report) {
        EXPECT_EQ(test::firstText(report, "MemoCD"), "CD");
        EXPECT_EQ(test::rowTexts(report, "MemoCDDado"), centres);
    });
    // The list report is a different layout with its own object names, but must give the same
    // column of centres.
    preview("Imprimir1", [&](const reports::PreparedReport& report) {
        EXPECT_EQ(test::firstText(report, "Titulo_CD"), "CD");
        EXPECT_EQ(test::rowTexts(report, "CD"), centres);
    });
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

} // namespace
} // namespace kestros
