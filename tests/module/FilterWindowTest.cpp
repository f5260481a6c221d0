/*
 * Drives the filter dialog of the main window with real key presses and compares the outcome with
 * counts that SQL reads from the same database. Each test starts with thirty days of rows on
 * screen, presses "Filtrar" through a helper that answers the modal dialog, and then looks at the
 * rows, the messages and the query's tag. That tag is 1 while a filter is on and 0 otherwise, and
 * it decides what the next press does: open a new dialog or take the filter off. The tests also
 * cover a filter dropped by a new query, and values that cannot be read or applied.
 */
#include "ModuleTestWorld.h"
#include "WindowHost.h"

#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UFiltro.h"
#include "ledger/widgets/UGrafico.h"
#include "module/UKestros.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kestros {
namespace {

using test::countOf;
using test::demoCentre;

// The closing words of the message for an unreadable date, set off from the first part by two
// carriage returns.
const char* const kHint = "\r\rPara mais informações fale com o Administrador do Sistema";

// The main window on the last thirty days of BORVEX, opened by CallProc in a
// host widget, and the "Filtrar" button pressed as a user does.
class FilterWindowTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can count on an open
    // window, at least one row, and a grid that agrees with the database.
    void SetUp() override {
        place.writeHostSnapshots();
        form = &window.open(borvex);
        ASSERT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        // Sets the start of the period and leaves the end as the window opens with it. The SQL
        // counts run up to current_date, so the two agree as long as that end takes in the same
        // rows.
        window.control<QDateEdit>("Data1").setDate(QDate::currentDate().addDays(-30));
        window.click("BtConsultar");
        periodRows = count("1 = 1");
        ASSERT_GT(periodRows, 0);
        ASSERT_EQ(rows(), periodRows);
    }

    // Presses "Filtrar". When the dialog opens, `act` gets it, active, and must
    // close it. Says whether it opened.
    bool pressFiltrar(const std::function<void(TFormFiltro&)>& act = [](TFormFiltro& d) { d.reject(); }) {
        bool opened = false;
        QTimer watch;
        watch.setSingleShot(true);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Gives null when there is no modal window or when it is another kind, such as a
            // message box; "opened" then stays false.
            auto* dialog = qobject_cast<TFormFiltro*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            // The key helpers send to the focus widget, so the dialog has to be active before the
            // action types anything.
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                ADD_FAILURE() << "the dialog did not become active";
            act(*dialog);
            // An action that forgets to close the dialog would leave the click below waiting. The
            // dialog is rejected here so the test fails instead of hanging.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            }
        });
        // Started before the click with no delay, so it fires as soon as an event loop runs, which
        // is the dialog's if one opens.
        watch.start(0);
        QTest::mouseClick(&window.control<QPushButton>("BtFiltrar"), Qt::LeftButton);
        watch.stop(); // no dialog: nothing is left waiting for the next one
        return opened;
    }

    // "Filtrar", then "Valor", "MAIOR" and the value typed, as a user does.
    bool filterValorAbove(const char* value) {
        // The downs count from the first entry of each list. Each Return accepts the current
        // control and moves on; the last one presses "OK".
        return pressFiltrar([value](TFormFiltro&) {
            key(Qt::Key_Down, 6); // "Valor"
            key(Qt::Key_Return);
            key(Qt::Key_Down, 4); // "MAIOR"
            key(Qt::Key_Return);
            type(value);
            key(Qt::Key_Return);
            key(Qt::Key_Return);
        });
    }
    static void key(Qt::Key k, int times = 1) {
        // The focus widget is looked up for each key, because a Return moves the focus and the
        // next key must go to the new control.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), k);
    }
    static void type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text)); }

    std::int64_t count(const std::string& condition) const {
        // The condition is put in brackets, so one containing "or" cannot reach outside the thirty
        // days.
        return countOf(borvex, "select count(*) from kestros where data between current_date - 30 and current_date "
                               "and (" + condition + ")");
    }
    std::int64_t rows() const { return static_cast<std::int64_t>(form->Qry_Kestros().recordCount()); }
    // The window keeps track of its focused control also while it is not the
    // active one, as offscreen windows often are not.
    bool gridHasFocus() { return form->window()->focusWidget() == &window.control<LedgerGrid>("Grade"); }

    const std::string borvex = demoCentre("BORVEX").database;
    test::HostPlace place;
    test::WindowHost window; // after the place, so the window closes first
    test::MessageRecorder& messages = window.messages;
    TFormPrincipal* form = nullptr;
    std::int64_t periodRows = 0;
};

TEST_F(FilterWindowTest, FiltersByTheDialogsChoiceAndTheNextPressTakesItOff) {
    // Kept to show later that taking the filter off restores the very same statement, not just the
    // same number of rows.
    const std::string statement = form->Qry_Kestros().sqlText();
    const bool opened = pressFiltrar([](TFormFiltro&) {
        key(Qt::Key_Down, 6); // "Valor"
        key(Qt::Key_Return);
        // End goes to the last condition, the one that takes two values, which is why a second
        // value is typed after the first.
        key(Qt::Key_End); // "ENTRE"
        key(Qt::Key_Return);
        type("-100");
        key(Qt::Key_Return);
        type("100.5");
        key(Qt::Key_Return);
        key(Qt::Key_Return); // on "OK"
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(form->Qry_Kestros().tag(), 1);
    // SQL's "between" includes both limits, so rows of exactly -100 or 100.5 count.
    EXPECT_EQ(rows(), count("valor between -100 and 100.5"));
    EXPECT_TRUE(gridHasFocus());

    // Pressed again: the earlier list, and no dialog.
    EXPECT_FALSE(pressFiltrar());
    EXPECT_EQ(form->Qry_Kestros().tag(), 0);
    EXPECT_EQ(form->Qry_Kestros().sqlText(), statement);
    EXPECT_EQ(rows(), periodRows);
    EXPECT_TRUE(gridHasFocus());

    // The next dialog is a new one: nothing of the last choice is left.
    EXPECT_TRUE(pressFiltrar([](TFormFiltro& d) {
        EXPECT_EQ(d.CCampos().currentIndex(), 0);
        EXPECT_EQ(d.CCampos().currentText(), QStringLiteral("Cód DH"));
        EXPECT_EQ(d.CCondicoes().currentText(), QStringLiteral("EXATAMENTE IGUAL"));
        EXPECT_TRUE(d.EValor1().text().isEmpty());
        EXPECT_EQ(d.EValor1().width(), 330);
        EXPECT_TRUE(d.EValor2().text().isEmpty());
        EXPECT_FALSE(d.EValor2().isVisible());
        EXPECT_FALSE(d.LValor2().isVisible());
        key(Qt::Key_Escape);
    }));
    EXPECT_EQ(form->Qry_Kestros().tag(), 0);
    EXPECT_EQ(rows(), periodRows) << "a cancelled dialog changes nothing";
}

TEST_F(FilterWindowTest, WhileAFilterIsOnTheButtonSaysWhichAndTheBalanceAndChartSumOnlyItsRows) {
    QTest::mouseClick(&window.control<QPushButton>("BtGrafico"), Qt::LeftButton);
    TFormGrafico* chart = form->grafico();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->drawn());
    // The balance of the chart's last day without a filter, kept to compare with it while the
    // filter is on and after it is off.
    const double unfiltered = chart->series().days.back().balance;
    QPushButton& button = window.control<QPushButton>("BtFiltrar");
    EXPECT_FALSE(button.property("filtered").toBool());
    EXPECT_TRUE(button.toolTip().isEmpty());

    ASSERT_TRUE(filterValorAbove("100"));
    ASSERT_EQ(rows(), count("valor > 100"));
    EXPECT_TRUE(button.property("filtered").toBool());
    EXPECT_TRUE(button.font().bold());
    EXPECT_TRUE(button.toolTip().startsWith(QStringLiteral("Valor maior que 100"))) << button.toolTip().toStdString();
    LedgerGrid& grid = window.control<LedgerGrid>("Grade");
    // Finds the grid column of the SALDO field by name, as its position can differ. Column 0 is
    // the fallback when there is none.
    const auto saldo = [&] {
        for (std::size_t g = 0; g < grid.gridColumnCount(); ++g)
            if (grid.gridColumn(g).fieldName == "SALDO")
                return g;
        return std::size_t{0};
    }();
    // The column is shown first and its model column asked for afterwards, since the header
    // tooltip is read by model column.
    grid.setGridColumnVisible(saldo, true);
    const int column = grid.ledgerModel()->modelColumnOf(saldo);
    EXPECT_TRUE(grid.model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().startsWith(
        QStringLiteral("Filtro ligado")));
    // The chart follows: the opening balance and only the rows shown.
    QCoreApplication::processEvents();
    // The last balance must be the opening one plus the rows that pass the filter. With an opening
    // of 500 and rows of 150, 200 and 80, the filter keeps the first two and the result is 850,
    // not 930. The tolerance is half a cent.
    EXPECT_NEAR(chart->series().days.back().balance,
                chart->series().opening +
                    test::numberOf(borvex, "select coalesce(sum(valor), 0) from kestros where data between "
                                           "current_date - 30 and current_date and valor > 100"),
                0.005);
    // Without this the test could pass on data where the filter changes nothing.
    EXPECT_NE(chart->series().days.back().balance, unfiltered);

    EXPECT_FALSE(pressFiltrar());
    EXPECT_FALSE(button.property("filtered").toBool());
    EXPECT_FALSE(button.font().bold());
    EXPECT_TRUE(button.toolTip().isEmpty());
    EXPECT_FALSE(grid.model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().startsWith(
        QStringLiteral("Filtro ligado")));
    QCoreApplication::processEvents();
    // The chart must return to its earlier balance along with the rows.
    EXPECT_DOUBLE_EQ(chart->series().days.back().balance, unfiltered);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
}

TEST_F(FilterWindowTest, AFilterLeftOnWhenTheLedgerQueryRunsAgainIsForgotten) {
    ASSERT_TRUE(filterValorAbove("0"));
    ASSERT_EQ(form->Qry_Kestros().tag(), 1);

    // A shorter period while the filter is on.
    window.control<QDateEdit>("Data1").setDate(QDate::currentDate().addDays(-3));
    window.control<QPushButton>("BtConsultar").click();
    // Running the query anew replaces the filtered statement, so the tag has to go back to 0 with
    // it.
    EXPECT_EQ(form->Qry_Kestros().tag(), 0);
    const std::int64_t shorter =
        countOf(borvex, "select count(*) from kestros where data between current_date - 3 and current_date");
    EXPECT_EQ(rows(), shorter);

    // So "Filtrar" asks for a new filter instead of bringing back the thirty days.
    EXPECT_TRUE(pressFiltrar());
    EXPECT_EQ(rows(), shorter);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
}

TEST_F(FilterWindowTest, ADateThatCannotBeReadIsReportedAndTheListStays) {
    // One down selects the date field, two Returns accept it and the first condition, and two more
    // accept the value and press "OK". February has no 31st, so the text looks like a date but
    // cannot be converted.
    ASSERT_TRUE(pressFiltrar([](TFormFiltro&) {
        key(Qt::Key_Down); // "Data"
        key(Qt::Key_Return, 2);
        type("31/02/2024");
        key(Qt::Key_Return, 2);
    }));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(messages.shown[0].text, std::string("'31/02/2024' não é uma data válida") + kHint);
    EXPECT_TRUE(form->Qry_Kestros().isActive());
    EXPECT_EQ(rows(), periodRows);
    // The filter was not applied, so the next press must open the dialog again.
    EXPECT_EQ(form->Qry_Kestros().tag(), 0);
}

TEST_F(FilterWindowTest, AFilterThatCannotBeAppliedIsToldAndTheFullListComesBack) {
    struct Case {
        int field; // downs from "Cód DH"
        const char* value;
        const char* reason; // the start of it
    };
    // The three cases fail at different points. The empty value gets as far as the database, whose
    // own error text is the reason shown. "1,5" has a comma where the filter's numbers use a
    // point, and "ABC" is no number at all; both are refused with the window's own words.
    for (const Case& c : {Case{5, "", "Dynamic SQL Error"}, Case{6, "1,5", "o valor não é um número"},
                          Case{4, "ABC", "o valor não é um número"}}) {
        // The recorder keeps earlier messages, so without this the second case would find two.
        messages.shown.clear();
        ASSERT_TRUE(pressFiltrar([&](TFormFiltro&) {
            key(Qt::Key_Down, c.field);
            key(Qt::Key_Return, 2);
            type(c.value);
            key(Qt::Key_Return, 2);
        }));
        ASSERT_EQ(messages.shown.size(), 1u) << c.value;
        EXPECT_EQ(messages.shown[0].kind, MessageKind::Information);
        EXPECT_EQ(messages.shown[0].title, "Informação");
        // rfind with position 0 matches at the start of the text only. The rest is left open, as
        // the database's message goes on after these words.
        EXPECT_EQ(messages.shown[0].text.rfind(std::string("O filtro não pôde ser aplicado: ") + c.reason, 0), 0u)
            << messages.shown[0].text;
        EXPECT_EQ(form->Qry_Kestros().tag(), 0);
        // After a failure the whole period must be back on screen, not an empty or closed list,
        // and the next case starts from it.
        EXPECT_EQ(rows(), periodRows);
    }
}

} // namespace
} // namespace kestros
