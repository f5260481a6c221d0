/*
 * Opens a report designer on a known layout and lets a test work it as a user would. SetUp fills
 * the data source before it opens the window. The helpers then turn object names and band
 * coordinates into viewport points, send mouse events or trigger actions, and read the layout back
 * from the same designer. Items and boxes belong to that designer, so fetch them again after
 * reopening it.
 */
#pragma once

#include "ListLikeLayout.h"

#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerQuery.h"
#include "reports/data/DataSources.h"
#include "reports/data/MemTableSource.h"
#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/ReportDesigner.h"
#include "reports/widgets/designer/canvas/BandItem.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/DesignView.h"
#include "reports/widgets/designer/canvas/ObjectItem.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace kestros::reports {
inline void PrintTo(const Box& b, std::ostream* os) {
    *os << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}
} // namespace kestros::reports

namespace kestros::test {

// A designer shown offscreen on the list-like layout, over the ledger's
// fields under "QryReport", with the user's answers and messages recorded.
class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        defineLedgerFields(query);
        query.loadData(emptyLedgerTable());
        sources.add("QryReport", reports::MemTableSource::of(query));
        open(listLikeLayout());
    }

    void open(reports::Report layout, reports::DesignerOptions options = {}) {
        // On a second call the new designer is built before the old one is destroyed, unless the
        // test resets the pointer first.
        designer = std::make_unique<reports::ReportDesigner>(std::move(layout), sources, std::move(options));
        designer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
        // Keyboard focus takes effect in an active window, and tests that commit an edit by moving
        // the focus depend on that.
        designer->activateWindow();
        QApplication::setActiveWindow(designer.get());
        canvas().setFocus();
    }

    reports::DesignView& canvas() { return designer->view(); }
    QWidget* viewport() { return canvas().viewport(); }
    reports::DesignScene& scene() { return designer->scene(); }
    const reports::Report& layout() { return designer->layout(); }
    // The object must exist, since this returns a reference; a test for a missing one asks
    // scene().objectItem itself.
    reports::ObjectItem& item(const char* name) { return *scene().objectItem(name); }
    reports::BandItem& band(reports::BandKind kind) { return *scene().bandItem(kind); }
    const reports::Box& boxOf(const char* name) { return reports::objectBox(*designer->document().object(name)); }

    // Where a point of the layout (band coordinates) shows on the viewport.
    QPoint onScreen(reports::BandKind kind, QPointF inBand) {
        return canvas().mapFromScene(band(kind).mapToScene(inBand));
    }
    // Aims at the drawn shape because an autoWidth text can differ from its stored box: the title
    // is stored 200 wide and drawn under 100.
    QPoint centreOf(const char* name) {
        const reports::ObjectItem& it = item(name);
        return canvas().mapFromScene(it.mapToScene(it.shape().boundingRect().center())); // as drawn
    }

    double pixelsPerUnit() { return canvas().transform().m11(); }
    void setSnap(bool on) {
        auto* action = designer->findChild<QAction*>(QStringLiteral("actionSnapToGrid"));
        // Triggering flips a checkable action, so it is left alone when it already has the wanted
        // state.
        if (action->isChecked() != on)
            action->trigger();
    }

    void trigger(const char* actionName) {
        auto* action = designer->findChild<QAction*>(QString::fromLatin1(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
    }

    // A left-button drag on the viewport, in steps, as a hand would make it.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, from);
        const int steps = 4;
        // Multiplying before dividing makes the last step land exactly on the end: ten pixels to
        // the right pass through 3, 5, 8 and 10.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(viewport(), from + (to - from) * i / steps);
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, to);
    }

    // A dialog the test's keys did not close would hang the test: this one
    // fails and closes it after a while.
    static void closeIfLeftOpen(QDialog* dialog) {
        // With the dialog as context, the timer is dropped if the dialog is destroyed first; the
        // visibility check covers one that is closed but still alive.
        QTimer::singleShot(5000, dialog, [dialog] {
            if (dialog->isVisible()) {
                ADD_FAILURE() << dialog->metaObject()->className() << " stayed open";
                dialog->reject();
            }
        });
    }

    void undo() { trigger("actionUndo"); }
    void redo() { trigger("actionRedo"); }

    TTavikIBQuery query;
    reports::DataSources sources;
    MessageRecorder messages;
    TempDir dir;
    // Declared last and so destroyed first, while the sources and the query it was built over
    // still exist.
    std::unique_ptr<reports::ReportDesigner> designer;
};

} // namespace kestros::test
