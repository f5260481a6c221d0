// The button "Lançar" of the main window, opened by CallProc over the demo
// databases: the posting window comes up modally and, closed by OK after a
// post, the main grid is queried again and takes the focus.
#include "ModuleTestWorld.h"
#include "RecordedHostCalls.h"
#include "support/MessageRecorder.h"

#include "module/ModuleLauncher.h"
#include "module/UKestros.h"
#include "posting/widgets/CostCentreBox.h"
#include "posting/widgets/ULancamentos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kestros {
namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

class PostingFromMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // This list is reached through a free function and outlives the fixture, so it is emptied
        // before each test.
        test::recordedHostCalls().clear();
        host_ = std::make_unique<QWidget>();
        host_->resize(1100, 650);
        host_->show();
        // The snapshots must be on disk before callProc, as the windows opened afterwards read
        // them; the last test removes one to make the posting window fail.
        place_.writeHostSnapshots();
        callProc({"Kestros", static_cast<std::uintptr_t>(host_->winId()), 1, test::demoCentre("BORVEX").database.c_str(),
                  "SYSDBA", "masterkey"});
        // callProc hands no window back here, so the form is fetched separately. The QPointer
        // turns null by itself if the form is deleted during a test.
        form_ = currentModuleWindow();
        ASSERT_TRUE(form_);
        ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    }

    void TearDown() override {
        if (form_)
            form_->close();
        // No event loop runs between tests, so deletions asked for with deleteLater are carried
        // out here, while the host window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host_.reset();
    }

    // Clicks "Lançar"; `act` gets the posting window once it shows modally.
    void lancar(const std::function<void(TFormLancamentos&)>& act) {
        bool ran = false;
        // The click further down returns only when the modal window has closed, so the action is
        // queued first and runs inside that window's own event loop. The captured references stay
        // valid for the same reason.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TFormLancamentos*>(QApplication::activeModalWidget());
            // ASSERT_NE leaves only this lambda, not the test; ran then stays false and the check
            // after the click fails as well.
            ASSERT_NE(w, nullptr) << "no modal posting window";
            ran = true;
            act(*w);
        });
        QTest::mouseClick(form_->findChild<QPushButton*>(q("BtLancar")), Qt::LeftButton);
        EXPECT_TRUE(ran);
    }

    // An entry for the first payee of the list, picked by name.
    static void fill(TFormLancamentos& w, const char* document) {
        auto* payees = w.findChild<QComboBox*>(q("CFavorecidos"));
        payees->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand to run the handlers of a pick.
        emit payees->activated(0);
        w.findChild<QLineEdit*>(q("EHistorico"))->setText(q("PGTO DE KESTRO: TESTE"));
        w.findChild<CostCentreBox*>(q("CCentroCustos1"))->setText(q("2.01.01.001 - Comissão de vendedores"));
        auto* kinds = w.findChild<QComboBox*>(q("CMovimento"));
        kinds->setCurrentIndex(kinds->findText(q("CAIXA GERAL")));
        w.findChild<QLineEdit*>(q("EValor"))->setText(q("321,00"));
        w.findChild<QLineEdit*>(q("EDocumento"))->setText(q(document));
    }

    // Walks the rows the main form's query has already fetched, moving its cursor. A record posted
    // after the last opening of the query is therefore not found, which is how the tests tell
    // whether the grid was queried again.
    bool gridHolds(const char* document) const {
        TTavikIBQuery& ledger = form_->Qry_Kestros();
        for (ledger.first(); !ledger.eof(); ledger.next())
            if (ledger.fieldByName("DOCUMENTO").asString() == document)
                return true;
        return false;
    }

    test::HostPlace place_;
    test::MessageRecorder messages_;
    std::unique_ptr<QWidget> host_;
    QPointer<TFormPrincipal> form_;
};

TEST_F(PostingFromMainWindow, OkAfterAPostRefreshesTheGrid) {
    lancar([](TFormLancamentos& w) {
        EXPECT_EQ(w.findChild<QLineEdit*>(q("ECDs"))->text(), q("BORVEX"));
        fill(w, "DO BOTAO");
        // With this box unchecked OK closes the window after the post, which ends the modal loop
        // and lets the click on BtLancar return.
        w.findChild<QCheckBox*>(q("CLancar"))->setChecked(false);
        QTest::mouseClick(w.findChild<QPushButton*>(q("BtOk")), Qt::LeftButton);
    });
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_TRUE(gridHolds("DO BOTAO"));
    EXPECT_EQ(form_->focusWidget(), form_->findChild<QWidget*>(q("Grade")));
    // The shared query was left on the main database.
    EXPECT_EQ(form_->Qry_Geral().database(), &form_->AIBQNV());
}

TEST_F(PostingFromMainWindow, EntriesPostedBeforeCancelStayButTheGridIsNotQueried) {
    lancar([](TFormLancamentos& w) {
        fill(w, "ANTES DO CANCELAR");
        // CLancar is still checked, so this OK posts and leaves the window open; only the cancel
        // below ends the modal loop.
        QTest::mouseClick(w.findChild<QPushButton*>(q("BtOk")), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(w.findChild<QPushButton*>(q("BtCancelar")), Qt::LeftButton);
    });
    EXPECT_FALSE(gridHolds("ANTES DO CANCELAR"));
    // Counted in the database itself, so the record is seen although the grid's rows are stale.
    EXPECT_EQ(test::countOf(test::demoCentre("BORVEX").database,
                            "select count(*) from kestros where DOCUMENTO = 'ANTES DO CANCELAR'"),
              1);
}

TEST_F(PostingFromMainWindow, AnOpeningThatFailsReachesTheErrorHandlerAndShowsNoWindow) {
    // The main window is already open by now, so only the opening of the posting window meets the
    // missing snapshot.
    std::filesystem::remove(place_.cacheFolder() / "seg02.data");
    bool shown = false;
    QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
    QTest::mouseClick(form_->findChild<QPushButton*>(q("BtLancar")), Qt::LeftButton);
    // The failed opening starts no modal loop, so the queued check is made to run here, before its
    // result is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("Cannot perform this operation on a closed dataset"), std::string::npos)
        << messages_.shown[0].text;
    EXPECT_NE(test::readFileBytes(place_.errorLog()).find("closed dataset"), std::string::npos);
}

} // namespace
} // namespace kestros
