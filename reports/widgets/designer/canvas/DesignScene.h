#pragma once

#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/NewObjects.h"

#include <QGraphicsScene>
#include <QHash>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::reports {

class BandItem;
class ObjectItem;
class PageItem;

// The canvas: the page with its bands stacked in printing order and their
// objects, in report units. It follows the document's signals to show every
// change, whoever made it (a command done or undone, a file opened), and turns
// what the mouse does on it into undo commands: objects dragged, grips and
// band heights dragged, fields dropped, objects inserted by a click.
class DesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit DesignScene(DesignDocument& document, QObject* parent = nullptr);
    ~DesignScene() override;

    DesignDocument& document() const { return document_; }

    void setGridStep(double step);
    double gridStep() const { return gridStep_; }
    void setSnapToGrid(bool on) { snap_ = on; }
    bool snapToGrid() const { return snap_; }
    void setGridVisible(bool on);
    bool gridVisible() const { return gridVisible_; }
    double snapStep() const { return snap_ ? gridStep_ : 0; } // 0 when nothing snaps

    BandItem* bandItem(BandKind kind) const;
    ObjectItem* objectItem(std::string_view name) const;
    // The band whose area, or the gap below it, holds the point.
    std::optional<BandKind> bandAt(QPointF scenePos) const;
    QRectF pageRect() const;

    std::vector<std::string> selectedNames() const; // in the document's order
    // How many objects are selected, and the one when there is exactly one.
    // Reads only the selection, not the document: panels ask after every
    // edit, which a move of hundreds of objects makes once per object.
    struct SelectedObjects {
        std::size_t count = 0;
        const ObjectItem* sole = nullptr;
    };
    SelectedObjects selectedObjects() const;
    void selectObjects(const std::vector<std::string>& names);

    // While set, a click on a band puts down a new object of the kind there.
    void setInsertKind(std::optional<NewObjectKind> kind) { insertKind_ = kind; }
    std::optional<NewObjectKind> insertKind() const { return insertKind_; }
    void cancelInsert();

    // For the items: a drag of objects under way, so their positions snap.
    bool isDraggingObjects() const { return draggingObjects_; }
    void showBandHeight(BandItem& band, double height);
    void commitBandHeight(BandItem& band, double startHeight);
    void commitResize(ObjectItem& item);

signals:
    void insertFinished();
    void objectEditRequested(const QString& name);
    void bandEditRequested(kestros::reports::BandKind kind);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void rebuild();
    void layoutBands();
    ObjectItem* addItem(const ReportObject& object, BandItem& band);
    void onObjectChanged(const QString& oldName, const QString& newName);
    void onObjectInserted(const QString& name);
    void onObjectRemoved(const QString& name);
    void onObjectPlaced(const QString& name);
    void onBandChanged(BandKind kind);
    void commitMoves();
    void insertAt(BandKind band, QPointF scenePos);
    QPointF bandPoint(BandKind band, QPointF scenePos) const; // snapped

    DesignDocument& document_;
    PageItem* page_;
    std::vector<BandItem*> bands_;         // in printing order; the scene owns them
    QHash<QString, ObjectItem*> objects_;  // by name; children of their bands
    double gridStep_ = 8;
    bool snap_ = true;
    bool gridVisible_ = true;
    bool draggingObjects_ = false;
    std::optional<NewObjectKind> insertKind_;
};

} // namespace kestros::reports
