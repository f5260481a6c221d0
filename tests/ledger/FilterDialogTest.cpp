/*
 * Drives the filter dialog with key, mouse and wheel events and checks its controls, its focus,
 * its result and the FilterChoice it returns. The fixture gives a query the ledger's fields and an
 * empty table, builds the dialog over that query and waits for its window to become active,
 * because simulated keys go to whichever widget has the focus. Return and Enter walk from control
 * to control, so most steps depend on where the step before left the focus.
 */
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/FilterStatement.h"
#include "ledger/LedgerQuery.h"
#include "ledger/widgets/UFiltro.h"
#include "support/LabelBuddies.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace kestros {
namespace {

// Keeps the order of the list, so comparing the result also checks the position of each entry.
QStringList itemsOf(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// The dialog over the ledger's fields, shown and active as a modal one would be.
class FilterDialog : public ::testing::Test {
protected:
    // The query has its fields before the dialog is built over it; the opening test expects the
    // field list to be filled already.
    void SetUp() override {
        defineLedgerFields(q);
        q.loadData(emptyLedgerTable());
        open();
    }

    // May be called again within a test: the new dialog is built first, then the assignment
    // destroys the old one, and references into the old one become invalid. A fatal failure here
    // returns from this function alone; when it happens during SetUp, GoogleTest skips the test
    // body.
    void open() {
        dialog = std::make_unique<TFormFiltro>(q);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // A key as the user types it: to whatever has the focus.
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    // Declared before the dialog and so destroyed after it; the choices the dialog returns point
    // at this query's fields.
    TTavikIBQuery q;
    std::unique_ptr<TFormFiltro> dialog;
};

TEST_F(FilterDialog, OpensOnTheFirstFieldEqualityAndOneEmptyValue) {
    TFormFiltro& d = *dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Filtro"));
    EXPECT_EQ(d.size(), QSize(355, 149));
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "a fixed frame";
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(Qt::white));
    const QRect screen = d.screen()->availableGeometry();
    // Two pixels, horizontal and vertical offsets added together, leave room for rounding when odd
    // sizes such as 355 and 149 are halved.
    EXPECT_LE((d.frameGeometry().center() - screen.center()).manhattanLength(), 2);

    EXPECT_EQ(d.CCampos().objectName(), QStringLiteral("CCampos"));
    EXPECT_FALSE(d.CCampos().isEditable());
    EXPECT_EQ(d.CCampos().width(), 118);
    EXPECT_EQ(d.CCampos().x(), 13);
    // The position matters: index 0 stands for q.field(0), and one step down selects DATA in a
    // later test.
    EXPECT_EQ(itemsOf(d.CCampos()),
              (QStringList{QStringLiteral("Cód DH"), QStringLiteral("Data"), QStringLiteral("Hora"),
                           QStringLiteral("Cód. Fav."), QStringLiteral("Lote"), QStringLiteral("Histórico"),
                           QStringLiteral("Valor"), QStringLiteral("Usuário"), QStringLiteral("Documento"),
                           QStringLiteral("Venda"), QStringLiteral("Motorista"), QStringLiteral("Centro Custo")}));
    EXPECT_EQ(d.CCampos().currentIndex(), 0);

    EXPECT_EQ(d.CCondicoes().objectName(), QStringLiteral("CCondicoes"));
    EXPECT_FALSE(d.CCondicoes().isEditable());
    EXPECT_EQ(d.CCondicoes().width(), 212);
    // An entry's position is also the numeric value of its FilterCondition; the Escape test casts
    // Between to an index to select ENTRE.
    EXPECT_EQ(itemsOf(d.CCondicoes()),
              (QStringList{QStringLiteral("EXATAMENTE IGUAL"), QStringLiteral("CONTENHA"), QStringLiteral("DIFERENTE"),
                           QStringLiteral("MENOR"), QStringLiteral("MAIOR"), QStringLiteral("MENOR OU IGUAL"),
                           QStringLiteral("MAIOR OU IGUAL"), QStringLiteral("ENTRE")}));
    EXPECT_EQ(d.CCondicoes().currentText(), QStringLiteral("EXATAMENTE IGUAL"));

    EXPECT_EQ(d.LValor1().objectName(), QStringLiteral("LValor1"));
    EXPECT_EQ(d.LValor1().text(), QStringLiteral("Valor"));
    EXPECT_TRUE(d.LValor1().font().bold());
    EXPECT_EQ(d.EValor1().objectName(), QStringLiteral("EValor1"));
    EXPECT_EQ(d.EValor1().geometry().x(), 13);
    EXPECT_EQ(d.EValor1().width(), 330);
    EXPECT_TRUE(d.EValor1().text().isEmpty());
    EXPECT_EQ(d.LValor2().text(), QStringLiteral("Valor 2"));
    EXPECT_TRUE(d.LValor2().font().bold());
    EXPECT_FALSE(d.LValor2().isVisible());
    EXPECT_FALSE(d.EValor2().isVisible());
    // Both layouts end at the same right edge: 180 + 163 = 343 for this box, 13 + 330 = 343 for
    // the single wide one.
    EXPECT_EQ(d.EValor2().x(), 180);
    EXPECT_EQ(d.EValor2().width(), 163);
    EXPECT_EQ(d.BtOk().text(), QStringLiteral("OK"));
    EXPECT_EQ(d.BtCancelar().text(), QStringLiteral("Cancelar"));

    // Tab order: the six controls in turn.
    const QWidget* order[] = {&d.CCampos(), &d.CCondicoes(), &d.EValor1(), &d.EValor2(), &d.BtOk(), &d.BtCancelar()};
    // Six controls give five pairs. Labels and other widgets without a focus policy are passed
    // over, while EValor2 counts although it is hidden, since the chain does not depend on
    // visibility.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        const QWidget* next = order[i]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
    EXPECT_TRUE(d.CCampos().hasFocus());

    const FilterChoice c = d.choice();
    EXPECT_EQ(c.field, &q.field(0));
    EXPECT_EQ(c.condition, FilterCondition::ExactlyEqual);
    EXPECT_TRUE(c.value1.empty());
}

TEST_F(FilterDialog, EveryLabelIsTiedToItsField) {
    // Comparing with an empty list makes a failure print the entries the helper found.
    EXPECT_EQ(test::labelsWithoutBuddy(*dialog), std::vector<std::string>{});
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LValor2"))->buddy()->objectName(), QStringLiteral("EValor2"));
}

TEST_F(FilterDialog, EntreShowsTheSecondValueAndAnyOtherConditionHidesItAgain) {
    TFormFiltro& d = *dialog;
    key(Qt::Key_Down); // the second field, "Data"
    key(Qt::Key_Return);
    ASSERT_TRUE(d.CCondicoes().hasFocus());
    // End selects the last entry, so this relies on ENTRE closing the list.
    key(Qt::Key_End);
    ASSERT_EQ(d.CCondicoes().currentText(), QStringLiteral("ENTRE"));
    EXPECT_EQ(d.LValor1().text(), QStringLiteral("Valor 1"));
    EXPECT_TRUE(d.LValor2().isVisible());
    EXPECT_TRUE(d.EValor2().isVisible());
    EXPECT_EQ(d.EValor1().width(), 163);
    EXPECT_LT(d.EValor1().geometry().right(), d.EValor2().geometry().left());

    key(Qt::Key_Return);
    ASSERT_TRUE(d.EValor1().hasFocus());
    QTest::keyClicks(&d.EValor1(), QStringLiteral("01/12/2012"));
    // The keypad's Enter is a different key code from Return in Qt, and it has to move the focus
    // as well.
    key(Qt::Key_Enter);
    ASSERT_TRUE(d.EValor2().hasFocus());
    QTest::keyClicks(&d.EValor2(), QStringLiteral("31/12/2012"));
    FilterChoice c = d.choice();
    EXPECT_EQ(c.field, &q.fieldByName("DATA"));
    EXPECT_EQ(c.condition, FilterCondition::Between);
    // The dialog returns dates as typed, day first; filterLiteral is what turns them into
    // month-first literals.
    EXPECT_EQ(c.value1, "01/12/2012");
    EXPECT_EQ(c.value2, "31/12/2012");

    // Back to a single value: one box across both places again.
    d.CCondicoes().setFocus();
    key(Qt::Key_Up);
    ASSERT_EQ(d.CCondicoes().currentText(), QStringLiteral("MAIOR OU IGUAL"));
    EXPECT_EQ(d.LValor1().text(), QStringLiteral("Valor"));
    EXPECT_FALSE(d.LValor2().isVisible());
    EXPECT_FALSE(d.EValor2().isVisible());
    EXPECT_EQ(d.EValor1().width(), 330);
    c = d.choice();
    EXPECT_EQ(c.condition, FilterCondition::GreaterOrEqual);
    EXPECT_TRUE(c.value2.empty()) << "a hidden second value is not part of the filter";
}

TEST_F(FilterDialog, EnterMovesOnPastTheHiddenValueAndPressesOk) {
    TFormFiltro& d = *dialog;
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_TRUE(d.EValor1().hasFocus());
    // The letters become capitals and the apostrophe stays single, as doubling it belongs to the
    // writing of the literal.
    QTest::keyClicks(&d.EValor1(), QStringLiteral("joao d'avila"));
    EXPECT_EQ(d.EValor1().text(), QStringLiteral("JOAO D'AVILA")) << "values are typed in capitals";
    key(Qt::Key_Return);
    ASSERT_TRUE(d.BtOk().hasFocus());
    EXPECT_TRUE(d.isVisible()) << "Enter in the value moved on, it did not close the dialog";
    key(Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Closing only hides the dialog, which the fixture still owns, so the choice can be read
    // afterwards.
    EXPECT_EQ(d.choice().value1, "JOAO D'AVILA");
}

TEST_F(FilterDialog, EscapeCancelsFromEveryControl) {
    for (int control = 0; control < 6; ++control) {
        // Escape closes the dialog, so each pass needs a new one; the first pass replaces the one
        // SetUp opened.
        open();
        TFormFiltro& d = *dialog;
        d.CCondicoes().setCurrentIndex(static_cast<int>(FilterCondition::Between)); // every control visible
        QWidget* controls[] = {&d.CCampos(), &d.CCondicoes(), &d.EValor1(), &d.EValor2(), &d.BtOk(), &d.BtCancelar()};
        controls[control]->setFocus();
        // Had the focus not moved, the key would reach another control and say nothing about this
        // one.
        ASSERT_TRUE(controls[control]->hasFocus());
        key(Qt::Key_Escape);
        // Rejected is 0, which is also the result of a dialog not yet closed, so visibility is
        // what shows that Escape worked.
        EXPECT_FALSE(d.isVisible()) << control;
        EXPECT_EQ(d.result(), QDialog::Rejected) << control;
    }
}

TEST_F(FilterDialog, TheWheelOverAnUnfocusedListChangesNothing) {
    TFormFiltro& d = *dialog;
    d.EValor1().setFocus();
    // Both lists stand at index 0 and -120 is one notch downwards, so a list that reacted would
    // have an entry to move to. With the focus in EValor1, neither list has it.
    for (QComboBox* list : {&d.CCampos(), &d.CCondicoes()}) {
        const int before = list->currentIndex();
        const QPointF at(list->width() / 2.0, list->height() / 2.0);
        QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        EXPECT_EQ(list->currentIndex(), before) << list->objectName().toStdString();
    }
    EXPECT_FALSE(d.EValor2().isVisible());
}

TEST_F(FilterDialog, TheButtonsCloseItWithTheirResult) {
    QTest::mouseClick(&dialog->BtCancelar(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancelar closed the first dialog, so OK is tried on a new one.
    open();
    QTest::mouseClick(&dialog->BtOk(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
} // namespace kestros
