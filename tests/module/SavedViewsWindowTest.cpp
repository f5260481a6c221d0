// "Visões" on the main window, end to end on the demo databases: the
// window's choices saved under a name and, in another window of the same
// user, applied again (the period by its rule, the centre or every centre,
// the payee, the filter, the columns and the sort, and the query run); a
// damaged view is left out with a message.
#include "FormPrincipalFixture.h"
#include "ReportWindow.h"

#include "ledger/GridColumnRecord.h"
#include "ledger/LedgerFilter.h"
#include "ledger/PeriodRule.h"
#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UFiltro.h"
#include "ledger/widgets/UVisao.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace kestros {
namespace {

using test::whenShown;

// Drives the main window through its own menu and dialogs, so a view is saved and applied the way
// a user does it. Each helper arms whenShown first and clicks afterwards: saveView waits for the
// dialog, then has fromViewsMenu pick the entry that opens it. A test saves in one window, calls
// reopen, and picks "Visao:" plus the name in the next, so what it then finds must come from the
// stored view. Host snapshots are written before the window opens.
class SavedViewsWindowTest : public test::FormPrincipalFixture {
protected:
    void SetUp() override {
        FormPrincipalFixture::SetUp();
        place_.writeHostSnapshots();
        open();
    }

    // Drops down "Visões" and picks the entry of that object name.
    void fromViewsMenu(const std::string& entry) {
        // Set from inside the menu's callback and read by waitFor below. When the entry is missing
        // it stays false, so the helper polls 4000 times at 5 ms, about 20 seconds, before it
        // reports the failure.
        bool picked = false;
        whenShown<QMenu>([&](QMenu& menu) {
            QAction* action = menu.findChild<QAction*>(QString::fromStdString(entry));
            picked = action != nullptr;
            if (!action) {
                menu.close();
                // Closing the menu matters even on failure: an open popup would keep taking the
                // input meant for the window.
                return;
            }
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
        });
        QTest::mouseClick(&control<QPushButton>("BtVisoes"), Qt::LeftButton);
        EXPECT_TRUE(test::waitFor([&] { return picked; })) << "no entry " << entry;
    }

    // "Salvar visão atual…", the name typed and, when given, another period.
    void saveView(const std::string& name, std::optional<int> periodEntry = std::nullopt,
                  std::string* periodShown = nullptr) {
        // Armed before the menu is touched, so two polling timers run at once; each acts only on
        // its own widget type, the menu first and then this dialog. The arguments are captured by
        // copy, but periodShown is a pointer, so its string must outlive the dialog.
        whenShown<TFormVisao>([=](TFormVisao& dialog) {
            // Read before the entry is changed, so the caller gets the rule the dialog proposed by
            // itself, not the one chosen by periodEntry.
            if (periodShown)
                *periodShown = describePeriod(dialog.rule());
            if (periodEntry)
                dialog.CPeriodo().setCurrentIndex(*periodEntry);
            dialog.ENome().setText(QString::fromStdString(name)); // as typed; keyClicks takes ASCII only
            dialog.BtOk().click();
        });
        fromViewsMenu("SalvarVisao1");
    }

    // A second window of the same user, as at the next opening.
    void reopen() {
        form_->close();
        // Carries out deletions still queued by deleteLater, which might otherwise wait for an
        // outer event loop, before the next window opens. Look controls up again after this call
        // instead of keeping references across it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open();
    }

    LedgerGrid& grid() { return control<LedgerGrid>("Grade"); }
    // The position is the grid's, not the query's. An unknown field throws, which fails the test
    // at once instead of passing a bad index on.
    std::size_t gridIndexOf(const std::string& field) {
        for (std::size_t g = 0; g < grid().gridColumnCount(); ++g)
            if (grid().gridColumn(g).fieldName == field)
                return g;
        throw std::runtime_error("no column " + field);
    }
};

TEST_F(SavedViewsWindowTest, AViewOfOneCentreComesBackWithItsPeriodPayeeFilterColumnsAndSort) {
    const DateTime today = test::today();
    // Both ends count: from today - 9 to today is 10 days, hence "Últimos 10 dias" below.
    query(DateTime{today.days - 9, 0}, today);
    pick("CFavorecidos", 2);
    const std::string payee = control<QComboBox>("CFavorecidos").currentText().toStdString();
    whenShown<TFormFiltro>([](TFormFiltro& d) {
        d.CCampos().setCurrentIndex(6); // Valor
        d.CCondicoes().setCurrentIndex(4); // MAIOR
        d.EValor1().setText(QStringLiteral("0"));
        d.BtOk().click();
    });
    QTest::mouseClick(&control<QPushButton>("BtFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(LedgerFilter::isApplied(form_->Qry_Kestros()));
    const std::size_t filteredRows = form_->Qry_Kestros().recordCount();
    grid().setGridColumnVisible(gridIndexOf("USUARIO"), false);
    grid().sortByGridColumn(gridIndexOf("VALOR"));
    grid().sortByGridColumn(gridIndexOf("VALOR")); // the second click: descending
    // Taken after the hiding and the sorting, so the comparison at the end covers both changes.
    const std::vector<LedgerColumn> columns = grid().gridColumns();

    std::string period;
    saveView("Comissões da semana", std::nullopt, &period);
    EXPECT_EQ(period, "Últimos 10 dias") << "the days end today";
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;

    reopen();
    // The new window starts unfiltered, so the filter found after picking the view was put there
    // by the view.
    EXPECT_FALSE(LedgerFilter::isApplied(form_->Qry_Kestros()));
    fromViewsMenu("Visao:Comissões da semana");
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(control<QDateEdit>("Data1").date(), test::asQDate(DateTime{today.days - 9, 0}));
    EXPECT_EQ(control<QDateEdit>("Data2").date(), test::asQDate(today));
    EXPECT_EQ(control<QComboBox>("CFavorecidos").currentText().toStdString(), payee);
    EXPECT_TRUE(LedgerFilter::isApplied(form_->Qry_Kestros()));
    EXPECT_TRUE(control<QPushButton>("BtFiltrar").property("filtered").toBool());
    EXPECT_EQ(form_->Qry_Kestros().recordCount(), filteredRows);
    EXPECT_EQ(grid().gridColumns(), columns);
    ASSERT_TRUE(grid().sortOrder().has_value());
    EXPECT_EQ(*grid().sortOrder(), (LedgerGrid::Sort{"VALOR", true}));
    const VisibleRows rows(form_->Qry_Kestros());
    const CellColumn valor = rows.column("VALOR");
    // Checks the rows themselves, not just the recorded sort: each value must be at least the
    // next, as in 30, 20, 20.
    for (std::size_t i = 1; i < rows.size(); ++i)
        ASSERT_GE(valor.numberOrZero(i - 1), valor.numberOrZero(i)) << "row " << i;
}

TEST_F(SavedViewsWindowTest, AViewOfEveryCentreTicksThemAllAndKeepsItsRule) {
    control<QCheckBox>("CTodosCDs").click();
    query(test::today(), test::today());
    saveView("Todos este mês", 2); // "Este mês"
    // The second click undoes the first and the query goes back to today alone, so the last state
    // of this window differs from the saved view in both centre and period.
    control<QCheckBox>("CTodosCDs").click();
    query(test::today(), test::today());

    reopen();
    fromViewsMenu("Visao:Todos este mês");
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_TRUE(control<QCheckBox>("CTodosCDs").isChecked());
    int y = 0, m = 0, d = 0;
    test::today().toDate(y, m, d);
    // The rule is worked out anew and stops at today: on the 17th it gives the 1st to the 17th,
    // not the end of the month.
    EXPECT_EQ(control<QDateEdit>("Data1").date(), QDate(y, m, 1));
    EXPECT_EQ(control<QDateEdit>("Data2").date(), test::asQDate(test::today()));
    ASSERT_NE(form_->Qry_Kestros().findField("CD"), nullptr) << "the query ran on every centre";
    EXPECT_GT(form_->Qry_Kestros().recordCount(), 0u);
}

TEST_F(SavedViewsWindowTest, ADamagedViewIsLeftOutWithAMessageAndTheOthersStillApply) {
    saveView("Hoje");
    // Written straight into the record where the views are kept, since the dialog offers no way to
    // save a period that cannot be read.
    GridColumnRecord("SavedViews.FormPrincipal").writeText("Estragada", "v=1;periodo=ontem");
    whenShown<QMenu>([&](QMenu& menu) {
        EXPECT_NE(menu.findChild<QAction*>(QStringLiteral("Visao:Hoje")), nullptr);
        EXPECT_EQ(menu.findChild<QAction*>(QStringLiteral("Visao:Estragada")), nullptr);
        menu.close();
    });
    QTest::mouseClick(&control<QPushButton>("BtVisoes"), Qt::LeftButton);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("Estragada: período ilegível"), std::string::npos)
        << messages_.shown[0].text;
    // Drops the menu down a second time with the damaged view still stored; the count must stay at
    // one.
    fromViewsMenu("Visao:Hoje");
    EXPECT_EQ(messages_.shown.size(), 1u) << "said once";
    EXPECT_EQ(control<QDateEdit>("Data1").date(), test::asQDate(test::today()));
}

} // namespace
} // namespace kestros
