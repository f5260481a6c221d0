/*
 * Runs the field chooser over a real ledger grid and checks what it does to the columns and to the
 * saved record. The fixture points the settings root at a temporary folder, puts the grid in a
 * window named FormPrincipal and gives it one row. A test hands choose a function that works the
 * dialog while it is open; once the dialog has closed, the test looks at the grid and reads the
 * record back. The dialog has no way to cancel here: Escape, the close box and reject all apply
 * the marks.
 */
#include "FullLedgerRows.h"

#include "data/tavik/TTavikIBQuery.h"
#include "ledger/GridColumnRecord.h"
#include "ledger/GridColumns.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UCampos.h"
#include "support/Environment.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace kestros {
namespace {

// In the order of the grid's columns, which is also the order of the lines in the record. The
// flags passed to recordOf are matched by position.
const char* const kFields[] = {"DATA",      "CODIGO_FAVORECIDO", "HISTORICO", "VENDA",  "VALOR",  "DOCUMENTO",
                               "LOTE",      "MOTORISTA",         "CENTRO_CUSTO", "CODDH", "USUARIO"};

// The ledger grid inside a window named as the module's, and the per-user
// settings root in a temporary folder.
class FieldChooser : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("XDG_CONFIG_HOME"))
            saved_ = v;
        // Set before the grid is made, so that nothing the grid reads or writes reaches the user's
        // own settings. The variable belongs to the whole process, so the old value is kept for
        // TearDown.
        test::setEnv("XDG_CONFIG_HOME", dir.path().string());
        defineLedgerFields(q);
        q.loadData(test::fullLedgerRows({{DateTime::fromDate(2024, 3, 1), DateTime{}, 1, "A", 1, 1}}));
        // The name becomes part of the record's key, as in ShowGridColumns.FormPrincipal.Grade.
        window.setObjectName(QStringLiteral("FormPrincipal"));
        grid = new LedgerGrid(&window);
        grid->setTable(&q);
        window.show();
    }
    void TearDown() override {
        grid->setTable(nullptr);
        // A variable that was not set must be removed again, since leaving it empty is a different
        // state; the optional keeps the two apart.
        if (saved_)
            test::setEnv("XDG_CONFIG_HOME", *saved_);
        else
            test::unsetEnv("XDG_CONFIG_HOME");
    }

    // Runs the chooser; `act` gets the dialog once it shows, and must close it.
    void choose(const std::function<void(TFormCampos&)>& act) {
        bool ran = false;
        // runFieldChooser does not return until the dialog closes, so the work is queued first and
        // runs in the dialog's own event loop. If act leaves the dialog open, the call below never
        // comes back.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFormCampos*>(QApplication::activeModalWidget());
            // Inside the lambda this leaves the lambda alone. The flag then stays false, and the
            // check after the call fails too.
            ASSERT_NE(dialog, nullptr);
            ran = true;
            act(*dialog);
        });
        runFieldChooser(*grid, &window);
        EXPECT_TRUE(ran);
    }

#ifdef _WIN32
    // The record lives in the registry there: read it back through the record
    // itself, in the settings file's layout.
    std::string recordText() const {
        const GridColumnRecord record(gridColumnSubkey("FormPrincipal", "Grade"));
        std::string text = "[" + record.subkey() + "]\n";
        for (const char* field : kFields)
            if (const auto shown = record.read(field))
                text += std::string(field) + (*shown ? "=1\n" : "=0\n");
        return text;
    }
#else
    std::string recordText() const {
        std::ifstream in(dir / "QNV" / "QNV" / "Config" / "Grids" / "ShowGridColumns.FormPrincipal.Grade.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
#endif

    static std::string recordOf(const std::vector<bool>& shown) {
        std::string text = "[ShowGridColumns.FormPrincipal.Grade]\n";
        for (std::size_t i = 0; i < shown.size(); ++i)
            text += std::string(kFields[i]) + (shown[i] ? "=1\n" : "=0\n");
        return text;
    }

    test::TempDir dir;
    std::optional<std::string> saved_;
    TTavikIBQuery q;
    QWidget window;
    LedgerGrid* grid = nullptr; // owned by window
};

TEST_F(FieldChooser, ListsTheTitlesAndAppliesTheMarksWhenEscapeClosesIt) {
    grid->setGridColumnVisible(3, false); // "Venda" hidden before
    choose([](TFormCampos& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Campos"));
        EXPECT_EQ(d.frameGeometry().size(), QSize(217, 378));
        QListWidget& list = d.checkList();
        EXPECT_EQ(list.objectName(), QStringLiteral("CCampos"));
        EXPECT_EQ(list.font().pixelSize(), 13);
        EXPECT_EQ(list.frameShape(), QFrame::NoFrame);
        ASSERT_EQ(list.count(), 11);
        EXPECT_EQ(list.item(0)->text(), QStringLiteral("Data"));
        EXPECT_EQ(list.item(2)->text(), QStringLiteral("Histórico"));
        EXPECT_EQ(list.item(10)->text(), QStringLiteral("Usuário"));
        EXPECT_EQ(list.item(3)->checkState(), Qt::Unchecked);
        EXPECT_EQ(list.item(4)->checkState(), Qt::Checked);
        EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 16);
        list.item(0)->setCheckState(Qt::Unchecked);
        list.item(3)->setCheckState(Qt::Checked);
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Escape); // the window sees it before the list
    });
    EXPECT_FALSE(grid->isGridColumnVisible(0));
    EXPECT_TRUE(grid->isGridColumnVisible(3));
    // The model counts visible columns only: eleven, less Data, which was just unmarked, with
    // Venda back in. Column 0 of the model is therefore the second field.
    EXPECT_EQ(grid->model()->columnCount(), 10);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cód. Fav."));
    EXPECT_EQ(recordText(), recordOf({false, true, true, true, true, true, true, true, true, true, true}));
}

TEST_F(FieldChooser, TheCloseBoxAppliesTheMarksTooAndEveryColumnCanGo) {
    choose([](TFormCampos& d) {
        for (int i = 0; i < d.checkList().count(); ++i)
            d.checkList().item(i)->setCheckState(Qt::Unchecked);
        d.close();
    });
    EXPECT_EQ(grid->model()->columnCount(), 0);
    EXPECT_EQ(recordText(), recordOf(std::vector<bool>(11, false)));

    choose([](TFormCampos& d) { // nothing changed: every column is written again
        d.checkList().item(5)->setCheckState(Qt::Checked);
        // reject also applies the marks, so DOCUMENTO comes back as the one visible column.
        d.reject();
    });
    EXPECT_EQ(grid->model()->columnCount(), 1);
    EXPECT_EQ(recordText(), recordOf({false, false, false, false, false, true, false, false, false, false, false}));
}

TEST_F(FieldChooser, RestaurarPadraoBringsBackTheDefaultColumnsAndRecordsThem) {
    grid->setDefaultGridColumns(ledgerWindowColumns());
    // Differs from the default in order, visibility and width, so a restore that forgets one of
    // the three is noticed.
    std::vector<LedgerColumn> changed = ledgerWindowColumns();
    std::swap(changed[0], changed[4]); // "Valor" first
    changed[2].visible = false;
    changed[11].visible = true; // the running balance
    changed[1].width = 99;
    grid->setGridColumns(changed);
    choose([](TFormCampos& d) {
        ASSERT_EQ(d.checkList().count(), 12);
        EXPECT_EQ(d.checkList().item(11)->text(), QStringLiteral("Saldo"));
        EXPECT_EQ(d.restoreButton().objectName(), QStringLiteral("BtRestaurar"));
        EXPECT_EQ(d.restoreButton().text(), QStringLiteral("Restaurar padrão"));
        d.checkList().item(3)->setCheckState(Qt::Unchecked); // marks made before it do not count
        // The click must also close the dialog, as nothing else in this function does.
        QTest::mouseClick(&d.restoreButton(), Qt::LeftButton);
    });
    EXPECT_EQ(grid->gridColumns(), ledgerWindowColumns());
    EXPECT_EQ(grid->model()->columnCount(), 11);
    GridColumnRecord shown(grid->columnRecordSubkey());
    EXPECT_EQ(shown.read("SALDO"), false);
    EXPECT_EQ(shown.read("HISTORICO"), true);
    EXPECT_EQ(shown.read("VENDA"), true);
    // The first number is the column's place, counted from 0. VALOR is back at 4 after the swap
    // had put it first.
    EXPECT_EQ(GridColumnRecord(grid->columnLayoutSubkey()).readText("HISTORICO"), "2,425");
    EXPECT_EQ(GridColumnRecord(grid->columnLayoutSubkey()).readText("VALOR"), "4,0");
}

#ifndef _WIN32
// A file where the record's folder goes; the registry has no such fault.
TEST_F(FieldChooser, ARecordThatCannotBeOpenedFailsBeforeTheDialogShows) {
    // The temporary stream creates the file and closes it at the end of the statement. With a
    // plain file of that name in the way, no folder can be made there.
    std::ofstream(dir / "QNV") << "a file where the key's folder goes";
    bool shown = false;
    // If the dialog did show, this closes it, so the test fails instead of hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    EXPECT_THROW(runFieldChooser(*grid, &window), LedgerError);
    // The exception came before an event loop ran, so the timer is still waiting. It has to fire
    // here, while the flag it refers to still exists.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(grid->model()->columnCount(), 11);
}
#endif

} // namespace
} // namespace kestros
