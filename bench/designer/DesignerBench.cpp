// Measures the report designer on layouts of its own (designer_open_ms, on
// the list report "Editar Modelo" opens, is kestros-bench-list-report's):
//   opening on a layout the size of the ledger's list report (a header with
//                                 title, subtitle and 12 column titles, a data
//                                 band with 12 fields, a footer), a detail
//                                 line: to the end of the canvas's first paint
//   designer_open_408_objects_ms  from asking for the designer on 17 copies of
//                                 the columns to the end of the canvas's first
//                                 paint
//   designer_select_all_408_objects_ms  Ctrl+A on them, to the end of the repaint
//   designer_drag_408_objects_ms  one step of the mouse dragging all 408
//                                 objects at once, to the end of the repaint
//   designer_nudge_408_objects_ms an arrow key moving all 408 (one undo
//                                 command), to the end of the repaint
// Each first open in the process comes once the application has shown a
// window (as the module's main window is), so the font cache is warm.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/common/Median.h"
#include "bench/common/WidgetTiming.h"
#include "tests/designer/ListLikeLayout.h"

#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerQuery.h"
#include "reports/data/DataSources.h"
#include "reports/data/MemTableSource.h"
#include "reports/widgets/designer/ReportDesigner.h"
#include "reports/widgets/designer/SelectionEdits.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/DesignView.h"
#include "reports/widgets/designer/canvas/ObjectItem.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <cstdio>
#include <vector>

using namespace kestros;
using bench::Clock;
using bench::msSince;
using bench::PaintWatch;
using bench::median;
using bench::waitForPaint;

namespace {

// The designer on `layout`, shown, after its canvas's first paint; the time it took.
double openDesigner(const reports::Report& layout, const reports::DataSources& sources,
                    std::unique_ptr<reports::ReportDesigner>& designer) {
    PaintWatch watch;
    const Clock::time_point start = Clock::now();
    designer = std::make_unique<reports::ReportDesigner>(layout, sources);
    designer->view().viewport()->installEventFilter(&watch);
    designer->resize(1280, 800);
    designer->show();
    waitForPaint(watch);
    const double ms = msSince(start);
    designer->view().viewport()->removeEventFilter(&watch);
    return ms;
}

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Ctrl+A: every object selected, with its grips, to the end of the repaint.
double selectAll(reports::ReportDesigner& designer) {
    reports::SelectionEdits edits(designer.document(), designer.scene());
    designer.scene().clearSelection();
    QApplication::processEvents();
    PaintWatch watch;
    designer.view().viewport()->installEventFilter(&watch);
    const Clock::time_point start = Clock::now();
    edits.selectAll();
    waitForPaint(watch);
    const double ms = msSince(start);
    designer.view().viewport()->removeEventFilter(&watch);
    return ms;
}

double dragStep(reports::ReportDesigner& designer) {
    reports::SelectionEdits edits(designer.document(), designer.scene());
    edits.selectAll();
    QApplication::processEvents();
    reports::DesignView& view = designer.view();
    reports::ObjectItem* grabbed = designer.scene().objectItem("Field1");
    QPoint at = view.mapFromScene(grabbed->mapToScene(QPointF(10, 10)));
    mouse(view.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    const QPointF was = grabbed->pos();
    bool moved = false;
    std::vector<double> steps;
    for (int i = 0; i < 20; ++i) {
        PaintWatch watch;
        view.viewport()->installEventFilter(&watch);
        const Clock::time_point start = Clock::now();
        at += QPoint(i % 2 ? -9 : 9, 0);
        mouse(view.viewport(), QEvent::MouseMove, at, Qt::LeftButton);
        waitForPaint(watch);
        steps.push_back(msSince(start));
        view.viewport()->removeEventFilter(&watch);
        moved = moved || grabbed->pos() != was;
    }
    if (!moved || designer.scene().selectedItems().size() < 408)
        std::fprintf(stderr, "the drag did not move the selection\n");
    mouse(view.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    return median(steps);
}

// An arrow key with every object selected, to the end of the repaint.
double nudgeStep(reports::ReportDesigner& designer) {
    reports::SelectionEdits edits(designer.document(), designer.scene());
    edits.selectAll();
    QApplication::processEvents();
    std::vector<double> steps;
    for (int i = 0; i < 10; ++i) {
        PaintWatch watch;
        designer.view().viewport()->installEventFilter(&watch);
        const Clock::time_point start = Clock::now();
        edits.nudge(i % 2 ? -8 : 8, 0, false);
        waitForPaint(watch);
        steps.push_back(msSince(start));
        designer.view().viewport()->removeEventFilter(&watch);
    }
    return median(steps);
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);

    // The module opens the designer from its main window: the platform and
    // the fonts are up by then.
    {
        QLabel window(QStringLiteral("Kestros — Histórico"));
        PaintWatch watch;
        window.installEventFilter(&watch);
        window.show();
        waitForPaint(watch);
    }

    TTavikIBQuery query;
    defineLedgerFields(query);
    query.loadData(emptyLedgerTable());
    reports::DataSources sources;
    sources.add("QryReport", reports::MemTableSource::of(query));

    std::unique_ptr<reports::ReportDesigner> designer;
    const double first = openDesigner(test::listLikeLayout(), sources, designer);
    std::vector<double> again;
    for (int i = 0; i < 5; ++i) {
        designer.reset();
        again.push_back(openDesigner(test::listLikeLayout(), sources, designer));
    }
    std::printf("# a layout the size of the list report: opened in %.1f ms, again in a median %.1f ms\n", first,
                median(again));

    designer.reset();
    const reports::Report large = test::listLikeLayout(17);
    std::printf("designer_open_408_objects_ms: %.1f\n", openDesigner(large, sources, designer));
    std::printf("designer_select_all_408_objects_ms: %.1f\n", selectAll(*designer));
    std::printf("designer_drag_408_objects_ms: %.1f\n", dragStep(*designer));
    std::printf("designer_nudge_408_objects_ms: %.1f\n", nudgeStep(*designer));
    return 0;
}
