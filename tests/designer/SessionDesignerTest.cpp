/*
 * Runs the designer on a report session and checks what comes back to that session. Edits reach
 * the session when they have been saved to a file; closing with unsaved changes and answering No
 * leaves it as it was or as last saved. The designer and its preview are modal, so each test
 * queues its steps on a zero timer first and then makes the blocking call. Where one window opens
 * another, the timers are nested in the same way.
 */
#include "DesignerFixture.h"

#include "reports/modelfile/ReportModelFile.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"
#include "reports/widgets/designer/SessionDesigner.h"

#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace kestros::test {
namespace {

using kestros::Answer;

// The designer as the module opens it: on a report session's layout over the
// ledger query, from "Editar Modelo" or from the preview's "Editar".
class SessionDesigner : public ::testing::Test {
protected:
    // The query gets its fields and an empty table before it is bound. "QryReport" is the name the
    // layout's expressions use for it.
    SessionDesigner() : session(listLikeLayout()) {
        defineLedgerFields(query);
        query.loadData(emptyLedgerTable());
        session.bindTable("QryReport", query);
    }

    // Runs `act` on the designer once it shows; `act` must close it.
    void whenDesignerOpens(std::function<void(reports::ReportDesigner&)> act) {
        QTimer::singleShot(0, [act = std::move(act)] {
            auto* shown = qobject_cast<reports::ReportDesigner*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            // Makes the designer the active window, so that keyboard focus works in it as it would
            // for a user.
            QApplication::setActiveWindow(shown);
            // Armed before `act`, so a designer left open fails the test after five seconds and
            // does not hang it. With `shown` as the context, the timer is dropped if the designer
            // is destroyed first.
            QTimer::singleShot(5000, shown, [shown] {
                ADD_FAILURE() << "the designer stayed open";
                shown->done(QDialog::Rejected);
            });
            act(*shown);
        });
    }

    // Makes a small real change: Field1 moves down, so the layout differs from the one the session
    // started with.
    static void nudge(reports::ReportDesigner& d) {
        d.scene().selectObjects({"Field1"});
        QTest::keyClick(&d.view(), Qt::Key_Down);
    }

    // Declared before the session and so destroyed after it, which keeps the bound query alive for
    // as long as the session.
    TTavikIBQuery query;
    reports::ReportSession session;
    MessageRecorder messages;
    TempDir dir;
};

TEST_F(SessionDesigner, ListsTheSessionsFieldsAndLeavesItAloneWhenNothingIsSaved) {
    bool listed = false;
    whenDesignerOpens([&](reports::ReportDesigner& d) {
        auto* fields = d.findChild<QTreeWidget*>(QStringLiteral("fieldList"));
        // One top-level entry for the bound table, with its 12 fields below it. A missing list
        // gives false here, not a null access.
        listed = fields && fields->topLevelItemCount() == 1 && fields->topLevelItem(0)->childCount() == 12;
        nudge(d);
        d.close(); // answered No below
    });
    // Set after the steps are queued but still in time, since they run inside editReport(). The
    // answer goes to the question asked on closing with changes.
    messages.answers = {Answer::No};
    EXPECT_FALSE(reports::editReport(session, nullptr));
    EXPECT_TRUE(listed);
    EXPECT_EQ(session.layout(), listLikeLayout());
}

TEST_F(SessionDesigner, ASavedLayoutBecomesTheSessions) {
    const QString file = QString::fromStdString((dir / "lista.fr3").string());
    whenDesignerOpens([&](reports::ReportDesigner& d) {
        nudge(d);
        ASSERT_TRUE(d.files().saveTo(file));
        nudge(d); // not saved: not kept
        d.close();
    });
    messages.answers = {Answer::No};
    // True means the session took a saved layout, even though the last change was turned down.
    EXPECT_TRUE(reports::editReport(session, nullptr));
    // The file holds just the first nudge, so equality also shows that the second one was dropped.
    EXPECT_EQ(session.layout(), reports::loadReportModel(file));
    EXPECT_NE(session.layout(), listLikeLayout());
}

TEST_F(SessionDesigner, ItsPreviewShowsTheLayoutBeingEditedAndGivesTheSessionBack) {
    const auto hook = [](reports::ReportSession& s, QWidget* parent) { return reports::editReport(s, parent); };
    session.setEditHook(hook);
    // Set to false on purpose: the preview must be modal all the same, and the setting must still
    // be false afterwards.
    session.previewSettings().modal = false;
    reports::Report previewed;
    bool offeredEdit = true;
    whenDesignerOpens([&](reports::ReportDesigner& d) {
        nudge(d);
        // Queued from inside the designer's steps. The trigger() below returns once this has
        // closed the preview, so `previewed` is already filled when it is compared.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<reports::PreviewWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr); // modal over the designer, whatever the session's setting
            previewed = preview->session().layout();
            // The session has an edit hook, yet the preview opened from the designer must hide its
            // edit button, or a second designer could be opened from there.
            offeredEdit = preview->findChild<QAction*>(QStringLiteral("BtEditar"))->isVisible();
            preview->close();
        });
        d.findChild<QAction*>(QStringLiteral("actionPreview"))->trigger();
        EXPECT_EQ(previewed, d.layout());
        d.close();
    });
    messages.answers = {Answer::No};
    EXPECT_FALSE(reports::editReport(session, nullptr));
    EXPECT_NE(previewed, listLikeLayout()); // the nudge was in it
    EXPECT_FALSE(offeredEdit);
    EXPECT_EQ(session.layout(), listLikeLayout());
    // The hook and the modal setting must both be back once the designer has closed.
    EXPECT_TRUE(session.editHook());
    EXPECT_FALSE(session.previewSettings().modal);
}

TEST_F(SessionDesigner, ThePreviewsEditButtonOpensItAndPreparesASavedLayoutAgain) {
    session.setEditHook([](reports::ReportSession& s, QWidget* parent) { return reports::editReport(s, parent); });
    const QString file = QString::fromStdString((dir / "editado.fr3").string());
    bool designed = false;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<reports::PreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        QApplication::setActiveWindow(preview);
        // Queued before the edit button is triggered, because that call blocks until the designer
        // closes. Nothing changes after the save, so no answer has to be prepared.
        whenDesignerOpens([&](reports::ReportDesigner& d) {
            designed = true;
            d.scene().selectObjects({"Field12"});
            QTest::keyClick(&d.view(), Qt::Key_Delete);
            ASSERT_TRUE(d.files().saveTo(file));
            d.close();
        });
        preview->findChild<QAction*>(QStringLiteral("BtEditar"))->trigger();
        // Back in the preview, the session already holds the saved layout.
        EXPECT_EQ(preview->session().layout(), reports::loadReportModel(file));
        preview->close();
    });
    // Starts the whole chain and returns when the preview closes, so the checks below see the
    // final state.
    session.showReport(nullptr);
    EXPECT_TRUE(designed);
    EXPECT_EQ(reports::findObject(session.layout(), "Field12"), nullptr);
}

} // namespace
} // namespace kestros::test
