/*
 * Builds the canvas from the document and turns mouse actions into undo commands. Document changes
 * come back as signals: object and band signals update single items, while changes to the set of
 * bands or a layout reset go through rebuild, which makes all band and object items anew. Mouse
 * edits first change only what the items show; on release the commit methods compare that with the
 * stored values and push a command, and the document's signals then bring the items into line.
 * bands_ and objects_ index the live items, so they must change together with the scene.
 */
#include "reports/widgets/designer/canvas/DesignScene.h"

#include "reports/model/Units.h"
#include "reports/widgets/designer/FieldMime.h"
#include "reports/widgets/designer/commands/BandCommands.h"
#include "reports/widgets/designer/commands/ObjectListCommands.h"
#include "reports/widgets/designer/commands/PlaceObjectsCommand.h"
#include "reports/widgets/designer/canvas/BandItem.h"
#include "reports/widgets/designer/canvas/CanvasMetrics.h"
#include "reports/widgets/designer/canvas/LineObjectItem.h"
#include "reports/widgets/designer/canvas/PageItem.h"
#include "reports/widgets/designer/canvas/TextObjectItem.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>

#include <algorithm>

namespace kestros::reports {

DesignScene::DesignScene(DesignDocument& document, QObject* parent)
    : QGraphicsScene(parent), document_(document), page_(new PageItem) {
    // Named in full because this class's own addItem, which takes a report object and a band,
    // hides the base one.
    QGraphicsScene::addItem(page_);
    connect(&document_, &DesignDocument::objectChanged, this, &DesignScene::onObjectChanged);
    connect(&document_, &DesignDocument::objectInserted, this, &DesignScene::onObjectInserted);
    connect(&document_, &DesignDocument::objectRemoved, this, &DesignScene::onObjectRemoved);
    connect(&document_, &DesignDocument::objectPlaced, this, &DesignScene::onObjectPlaced);
    connect(&document_, &DesignDocument::bandChanged, this, &DesignScene::onBandChanged);
    connect(&document_, &DesignDocument::bandsChanged, this, &DesignScene::rebuild);
    connect(&document_, &DesignDocument::layoutReset, this, &DesignScene::rebuild);
    // Widths come first: layoutBands takes the scene rectangle from the items' bounds, so it must
    // see the new ones.
    connect(&document_, &DesignDocument::pageChanged, this, [this] {
        for (BandItem* b : bands_)
            b->setWidth(bandWidth(document_.report(), *document_.band(b->kind())));
        layoutBands();
    });
    rebuild();
}

DesignScene::~DesignScene() = default;

// Passes through setGridVisible with the flag unchanged, which hands the new step to the bands if
// the grid is showing. Snapping reads gridStep_ directly, so it works with the grid hidden too.
void DesignScene::setGridStep(double step) {
    gridStep_ = step;
    setGridVisible(gridVisible_);
}

void DesignScene::setGridVisible(bool on) {
    gridVisible_ = on;
    for (BandItem* b : bands_)
        b->setGrid(on ? gridStep_ : 0);
}

// Null when the document has no band of this kind on the canvas.
BandItem* DesignScene::bandItem(BandKind kind) const {
    const auto it = std::find_if(bands_.begin(), bands_.end(), [kind](BandItem* b) { return b->kind() == kind; });
    return it == bands_.end() ? nullptr : *it;
}

// Null for a name without an item, which callers use to skip names that are gone.
ObjectItem* DesignScene::objectItem(std::string_view name) const { return objects_.value(toQString(name)); }

// Only the height counts, so a point beside the page still finds a band. A band 100 high takes y
// from 0 up to, but not including, 108; the caption strip above it has negative y and belongs to
// no band.
std::optional<BandKind> DesignScene::bandAt(QPointF scenePos) const {
    for (BandItem* b : bands_) {
        const QPointF p = b->mapFromScene(scenePos);
        if (p.y() >= 0 && p.y() < b->height() + canvas::kBandGap)
            return b->kind();
    }
    return std::nullopt;
}

QRectF DesignScene::pageRect() const { return page_->paperRect(); }

// Walks the report rather than selectedItems(), whose order is not defined. A selected item whose
// object has left the document is thereby dropped.
std::vector<std::string> DesignScene::selectedNames() const {
    std::vector<std::string> names;
    for (const Band& b : document_.report().bands)
        for (const ReportObject& o : b.objects)
            if (ObjectItem* item = objectItem(reports::objectName(o)); item && item->isSelected())
                names.push_back(reports::objectName(o));
    return names;
}

DesignScene::SelectedObjects DesignScene::selectedObjects() const {
    SelectedObjects selected;
    for (const QGraphicsItem* item : selectedItems())
        if (item->type() == ObjectItem::Type) {
            ++selected.count;
            selected.sole = static_cast<const ObjectItem*>(item);
        }
    // The loop leaves the last object seen in sole, which means nothing when there are several.
    if (selected.count != 1)
        selected.sole = nullptr;
    return selected;
}

void DesignScene::selectObjects(const std::vector<std::string>& names) {
    {
        // One signal for the whole change, not one per object.
        const QSignalBlocker quiet(this);
        // Names without an item are skipped, so a list taken before a change can be passed in
        // after it.
        clearSelection();
        for (const std::string& n : names)
            if (ObjectItem* item = objectItem(n))
                item->setSelected(true);
    }
    emit selectionChanged();
}

// Names are saved first because the selection dies with the items. Object items are children of
// their bands and are deleted with them, so objects_ is emptied beforehand to leave no pointer to
// a deleted item.
void DesignScene::rebuild() {
    const std::vector<std::string> selected = selectedNames();
    objects_.clear();
    for (BandItem* b : bands_)
        delete b;
    bands_.clear();
    const Report& report = document_.report();
    // Pointers are sorted, not the bands, so the document keeps its own order. Printing order is
    // the order of the BandKind values.
    std::vector<const Band*> ordered;
    for (const Band& b : report.bands)
        ordered.push_back(&b);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Band* a, const Band* b) { return a->kind < b->kind; });
    for (const Band* band : ordered) {
        auto* item = new BandItem(*band);
        // The width must be set before objects are added: an anchored object works out its place
        // from it when it gets its parent.
        item->setWidth(bandWidth(report, *band));
        item->setGrid(gridVisible_ ? gridStep_ : 0);
        QGraphicsScene::addItem(item);
        bands_.push_back(item);
        for (const ReportObject& o : band->objects)
            addItem(o, *item);
    }
    layoutBands();
    selectObjects(selected);
}

// Stacks the bands by their drawn heights, so a height being dragged pushes the bands below it
// along. With bands 100 and 50 high, the first starts 16 below the top margin, the second at 16 +
// 100 + 8 + 16 = 140, and the stack ends at 198. Each band item must still have its band in the
// document.
void DesignScene::layoutBands() {
    const PageSetup& page = document_.report().page;
    double y = mmToUnits(page.margins.top);
    for (BandItem* b : bands_) {
        y += canvas::kCaptionHeight;
        b->setPos(mmToUnits(page.margins.left) + document_.band(b->kind())->left, y);
        y += b->height() + canvas::kBandGap;
    }
    // The page gets the end of the stack before its bounds are read for the scene rectangle.
    page_->setPage(page, y);
    constexpr double around = 24;
    setSceneRect(itemsBoundingRect().united(page_->boundingRect()).adjusted(-around, -around, around, around));
}

// The item is built without a parent and so without a band width; setParentItem makes it place
// itself again, now against the band. The name must be unique, since a second insert would replace
// the first item's entry.
ObjectItem* DesignScene::addItem(const ReportObject& object, BandItem& band) {
    ObjectItem* item = nullptr;
    if (const auto* text = std::get_if<TextObject>(&object))
        item = new TextObjectItem(*text, document_.report());
    else
        item = new LineObjectItem(std::get<LineObject>(object), document_.report());
    item->setParentItem(&band);
    objects_.insert(toQString(reports::objectName(object)), item);
    return item;
}

namespace {

// Children stack in the order they were added; an object put back in the
// middle of its band's drawing order goes back under the ones after it.
void restack(ObjectItem& item, const Band& band, int index, const DesignScene& scene) {
    // The last object needs no move, as a new child is already on top. Otherwise, at index 1 of 4,
    // the item goes just under object 2. Both must already be children of the same band for
    // stackBefore to work.
    if (index + 1 < static_cast<int>(band.objects.size()))
        if (ObjectItem* next = scene.objectItem(reports::objectName(band.objects[static_cast<std::size_t>(index) + 1])))
            item.stackBefore(next);
}

} // namespace

// The entry moves to the new name before the object is looked up; without a rename both names are
// the same and it goes back where it was.
void DesignScene::onObjectChanged(const QString& oldName, const QString& newName) {
    ObjectItem* item = objects_.take(oldName);
    if (!item)
        return;
    objects_.insert(newName, item);
    item->setObject(*document_.object(newName.toStdString()), document_.report());
}

void DesignScene::onObjectInserted(const QString& name) {
    // Read from the document, which already holds the object when this signal arrives.
    const std::optional<ObjectPlace> place = document_.placeOf(name.toStdString());
    BandItem* band = place ? bandItem(place->band) : nullptr;
    if (!band)
        return;
    const Band& model = *document_.band(place->band);
    ObjectItem* item = addItem(model.objects[static_cast<std::size_t>(place->index)], *band);
    restack(*item, model, place->index, *this);
}

// Deleting the item also takes it out of its band and the scene; an unknown name gives null, which
// delete ignores.
void DesignScene::onObjectRemoved(const QString& name) { delete objects_.take(name); }

void DesignScene::onObjectPlaced(const QString& name) {
    ObjectItem* item = objects_.value(name);
    const std::optional<ObjectPlace> place = document_.placeOf(name.toStdString());
    if (!item || !place)
        return;
    BandItem* band = bandItem(place->band);
    const Band& model = *document_.band(place->band);
    // The new parent comes before restack, which needs siblings. setObject follows last, so the
    // new box is placed against the new band's width.
    if (item->parentItem() != band) {
        item->setParentItem(band);
        restack(*item, model, place->index, *this);
    }
    item->setObject(model.objects[static_cast<std::size_t>(place->index)], document_.report());
}

void DesignScene::onBandChanged(BandKind kind) {
    if (BandItem* b = bandItem(kind))
        b->setBand(*document_.band(kind));
    // The bands below move with a changed height, so all are laid out again.
    layoutBands();
}

// Changes the drawing only; the document keeps its height until commitBandHeight.
void DesignScene::showBandHeight(BandItem& band, double height) {
    band.showHeight(height);
    layoutBands();
}

void DesignScene::commitBandHeight(BandItem& band, double startHeight) {
    // A grip pressed and released without a change leaves nothing on the undo stack.
    if (band.height() != startHeight)
        document_.undoStack().push(new BandHeightCommand(document_, band.kind(), startHeight, band.height()));
}

// box() is still the document's box and shownBox() the dragged one, so they serve as the before
// and after of the command. The band is the same on both sides.
void DesignScene::commitResize(ObjectItem& item) {
    const std::optional<ObjectPlace> place = document_.placeOf(item.name());
    if (!place || item.shownBox() == item.box())
        return;
    document_.undoStack().push(new PlaceObjectsCommand(
        document_, {ObjectMove{item.name(), *place, item.box(), place->band, item.shownBox()}},
        QStringLiteral("redimensionar")));
}

// Gathers the moves of all selected objects into one command, so a single undo takes the whole
// drag back. Size comes from the stored box; only the position is read from the item.
void DesignScene::commitMoves() {
    std::vector<ObjectMove> moves;
    for (const std::string& name : selectedNames()) {
        ObjectItem* item = objectItem(name);
        const std::optional<ObjectPlace> place = document_.placeOf(name);
        Box to = item->box();
        to.left = item->pos().x();
        to.top = item->pos().y();
        BandKind toBand = place->band;
        // An object dropped with its top left corner on another band goes there.
        if (const std::optional<BandKind> under = bandAt(item->scenePos()); under && *under != place->band) {
            toBand = *under;
            // The position is converted to the new band's coordinates: dragged to y 140 in a band
            // 100 high, an object passes that band and its gap (108) and the next caption (to
            // 124), and lands at 16 in the next band.
            const QPointF p = bandPoint(toBand, item->scenePos());
            to.left = p.x();
            to.top = p.y();
        }
        if (item->anchor() != BandAnchor::None)
            to.left = item->box().left; // shown where the anchor puts it, not where the box says
        to = clampedBox(to);
        // Compared after clamping, so an object that ends up with its old band and box adds no
        // move.
        if (toBand != place->band || to != item->box())
            moves.push_back(ObjectMove{name, *place, item->box(), toBand, to});
    }
    if (!moves.empty())
        document_.undoStack().push(new PlaceObjectsCommand(document_, std::move(moves), QStringLiteral("mover")));
}

// The band must be on the canvas, as its item is used unchecked; callers pass kinds that bandAt
// has just returned.
QPointF DesignScene::bandPoint(BandKind band, QPointF scenePos) const {
    const QPointF p = bandItem(band)->mapFromScene(scenePos);
    return QPointF(snapped(p.x(), snapStep()), snapped(p.y(), snapStep()));
}

void DesignScene::cancelInsert() {
    if (!insertKind_)
        return;
    insertKind_.reset();
    emit insertFinished();
}

// Needs insertKind_ to be set, and clears it, so one click inserts one object. The name is copied
// before the object is moved into the command. Pushing runs the command at once, which creates the
// item that selectObjects then finds.
void DesignScene::insertAt(BandKind band, QPointF scenePos) {
    const NewObjectKind kind = *insertKind_;
    insertKind_.reset();
    ReportObject object = newObject(kind, document_.uniqueName(nameStem(kind)), bandPoint(band, scenePos));
    const std::string name = reports::objectName(object);
    document_.undoStack().push(new AddObjectsCommand(document_, {PlacedObject{ObjectPlace{band, -1}, std::move(object)}},
                                                     QStringLiteral("inserir objeto")));
    selectObjects({name});
    emit insertFinished();
}

void DesignScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (insertKind_ && event->button() == Qt::LeftButton) {
        if (const std::optional<BandKind> band = bandAt(event->scenePos()))
            insertAt(*band, event->scenePos());
        // A click off the bands is swallowed too, and insertion stays on for another try.
        event->accept();
        return;
    }
    QGraphicsScene::mousePressEvent(event);
    // The base class has by now chosen the item that takes the mouse. Grips have a type of their
    // own, so resizing does not count as dragging objects.
    QGraphicsItem* grabber = mouseGrabberItem();
    draggingObjects_ = grabber && grabber->type() == ObjectItem::Type;
}

void DesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const bool dragged = draggingObjects_;
    // Cleared before the commit, or itemChange would go on snapping the positions that the
    // command's redraw sets.
    draggingObjects_ = false;
    QGraphicsScene::mouseReleaseEvent(event);
    if (dragged && event->button() == Qt::LeftButton)
        commitMoves();
}

void DesignScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseDoubleClickEvent(event);
    // Items come topmost first, so an object wins over the band under it; other types, such as
    // grips, are passed over.
    for (QGraphicsItem* item : items(event->scenePos())) {
        if (item->type() == ObjectItem::Type) {
            emit objectEditRequested(toQString(static_cast<ObjectItem*>(item)->name()));
            return;
        }
        if (item->type() == BandItem::Type) {
            emit bandEditRequested(static_cast<BandItem*>(item)->kind());
            return;
        }
    }
}

// Looks only at what is dragged; dragMoveEvent then checks the place. None of the drag handlers
// call the base class, so the items get no drag events.
void DesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event) {
    event->setAccepted(draggedField(event->mimeData()).has_value());
}

void DesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event) {
    const bool ok = draggedField(event->mimeData()) && bandAt(event->scenePos());
    event->setAccepted(ok);
    if (ok)
        event->setDropAction(Qt::CopyAction);
}

void DesignScene::dragLeaveEvent(QGraphicsSceneDragDropEvent* event) { event->accept(); }

void DesignScene::dropEvent(QGraphicsSceneDragDropEvent* event) {
    const std::optional<DraggedField> field = draggedField(event->mimeData());
    const std::optional<BandKind> band = bandAt(event->scenePos());
    // Both are checked again, since the drop point decides the band.
    if (!field || !band) {
        event->ignore();
        return;
    }
    TextObject text = boundText(document_.uniqueName(nameStem(NewObjectKind::Text)), field->alias, field->field,
                                bandPoint(*band, event->scenePos()), document_.band(*band)->height);
    // Copied before text is moved into the command, and used once the push has created the item.
    const std::string name = text.name;
    document_.undoStack().push(new AddObjectsCommand(document_, {PlacedObject{ObjectPlace{*band, -1}, std::move(text)}},
                                                     QStringLiteral("inserir campo")));
    selectObjects({name});
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace kestros::reports
