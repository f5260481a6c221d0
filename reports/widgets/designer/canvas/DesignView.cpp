#include "reports/widgets/designer/canvas/DesignView.h"

#include "reports/model/Units.h"
#include "reports/widgets/designer/SelectionEdits.h"
#include "reports/widgets/designer/canvas/DesignScene.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kestros::reports {

DesignView::DesignView(DesignScene& scene, SelectionEdits& edits, QWidget* parent)
    : QGraphicsView(&scene, parent), scene_(scene), edits_(edits) {
    setObjectName(QStringLiteral("designCanvas"));
    setDragMode(RubberBandDrag);
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setBackgroundBrush(QColor(128, 128, 128));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setZoom(1);
}

void DesignView::setZoom(double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // A unit is 1/96 inch: on a screen of another resolution, 100 % is still
    // the paper's size.
    const double pixelsPerUnit = zoom * logicalDpiX() / kUnitsPerInch;
    setTransform(QTransform::fromScale(pixelsPerUnit, pixelsPerUnit));
    if (zoom != zoom_) {
        zoom_ = zoom;
        emit zoomChanged(zoom);
    }
}

void DesignView::keyPressEvent(QKeyEvent* event) {
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    // One unit, or one grid step while snapping, so objects stay on the grid.
    const double step = scene_.snapToGrid() ? scene_.gridStep() : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        edits_.nudge(-step, 0, resize);
        return;
    case Qt::Key_Right:
        edits_.nudge(step, 0, resize);
        return;
    case Qt::Key_Up:
        edits_.nudge(0, -step, resize);
        return;
    case Qt::Key_Down:
        edits_.nudge(0, step, resize);
        return;
    case Qt::Key_Escape:
        // Escape steps back: out of insertion, then out of the selection; only
        // then does it reach the window, which closes.
        if (scene_.insertKind()) {
            scene_.cancelInsert();
            return;
        }
        if (!scene_.selectedItems().isEmpty()) {
            scene_.clearSelection();
            return;
        }
        break;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

void DesignView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    if (shown_)
        return;
    // The page's top left corner first, whatever the zoom kept centred while
    // the view had no size yet.
    shown_ = true;
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void DesignView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const double notches = event->angleDelta().y() / 120.0;
        const ViewportAnchor anchor = transformationAnchor();
        setTransformationAnchor(AnchorUnderMouse);
        setZoom(zoom_ * std::pow(1.25, notches));
        setTransformationAnchor(anchor);
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

} // namespace kestros::reports
