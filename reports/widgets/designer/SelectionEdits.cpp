/*
 * Turns menu and key actions on the selected objects into undo commands. The edits take the
 * selected names from the scene and the boxes and bands from the document, then push one command
 * on the undo stack instead of writing to the model themselves. Copying and selecting all push
 * nothing: one fills the clipboard, the other changes the selection. Objects are passed on by
 * name, so no canvas item is held across a change.
 */
#include "reports/widgets/designer/SelectionEdits.h"

#include "reports/model/ReportErrors.h"
#include "reports/widgets/designer/BoxGeometry.h"
#include "reports/widgets/designer/ObjectClipboard.h"
#include "reports/widgets/designer/commands/ObjectListCommands.h"
#include "reports/widgets/designer/commands/PlaceObjectsCommand.h"
#include "reports/widgets/designer/canvas/BandItem.h"
#include "reports/widgets/designer/canvas/DesignScene.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace kestros::reports {

void SelectionEdits::nudge(double dx, double dy, bool resize) {
    std::vector<ObjectMove> moves;
    for (const std::string& name : scene_.selectedNames()) {
        const ObjectPlace place = *document_.placeOf(name);
        const Box from = objectBox(*document_.object(name));
        Box to = from;
        if (resize) {
            // Sizes stop at zero: a width of 3 with a dx of -8 gives 0, not -5. The left and top
            // stay as they are.
            to.width = std::max(0.0, to.width + dx);
            to.height = std::max(0.0, to.height + dy);
        } else {
            to.left += dx;
            to.top += dy;
        }
        // The target band is the object's own, so a nudge past the band's edge does not hand the
        // object to its neighbour, as a drop with the mouse can.
        moves.push_back(ObjectMove{name, place, from, place.band, clampedBox(to)});
    }
    if (moves.empty())
        return;
    document_.undoStack().push(new PlaceObjectsCommand(document_, std::move(moves),
                                                       resize ? QStringLiteral("redimensionar") : QStringLiteral("mover"),
                                                       resize ? PlaceObjectsCommand::NudgeResize
                                                              : PlaceObjectsCommand::NudgeMove));
}

void SelectionEdits::align(AlignTo to) {
    const std::vector<std::string> names = scene_.selectedNames();
    if (names.size() < 2)
        return;
    std::vector<AlignedObject> objects;
    for (const std::string& name : names) {
        const BandKind band = document_.placeOf(name)->band;
        // Boxes are measured from their band's left, and bands may start at different ones. With
        // band lefts of 0 and 40, box lefts of 50 and 10 are the same place on the page.
        objects.push_back({objectBox(*document_.object(name)), document_.band(band)->left});
    }
    const std::vector<Box> boxes = alignedBoxes(objects, to);
    std::vector<ObjectMove> moves;
    // names, objects and boxes share one index. Objects already in line are left out, and if that
    // is all of them no empty undo step is made.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ObjectPlace place = *document_.placeOf(names[i]);
        if (boxes[i] != objects[i].box)
            moves.push_back(ObjectMove{names[i], place, objects[i].box, place.band, clampedBox(boxes[i])});
    }
    if (!moves.empty())
        document_.undoStack().push(new PlaceObjectsCommand(document_, std::move(moves), QStringLiteral("alinhar")));
}

void SelectionEdits::removeSelected() {
    const std::vector<std::string> names = scene_.selectedNames();
    if (!names.empty())
        document_.undoStack().push(new RemoveObjectsCommand(document_, names, QStringLiteral("excluir")));
}

void SelectionEdits::copy() const {
    const std::vector<std::string> names = scene_.selectedNames();
    if (names.empty())
        return;
    auto data = new QMimeData; // the clipboard takes it
    data->setData(QString::fromLatin1(kObjectsMimeType), copiedObjects(document_.report(), names));
    QGuiApplication::clipboard()->setMimeData(data);
}

void SelectionEdits::cut() {
    // Copying comes first because it reads the objects from the report by name, which no longer
    // works once they are removed. With nothing selected the clipboard keeps what it had.
    copy();
    const std::vector<std::string> names = scene_.selectedNames();
    if (!names.empty())
        document_.undoStack().push(new RemoveObjectsCommand(document_, names, QStringLiteral("recortar")));
}

void SelectionEdits::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The test for bands also guards the min_element below, which has no element to give for an
    // empty list.
    if (!data || !data->hasFormat(QString::fromLatin1(kObjectsMimeType)) || document_.report().bands.empty())
        return;
    // The lowest kind is the first band in printing order; the report's own list need not be
    // sorted that way.
    BandKind fallback = std::min_element(document_.report().bands.begin(), document_.report().bands.end(),
                                         [](const Band& a, const Band& b) { return a.kind < b.kind; })
                            ->kind;
    // The selection comes in document order, so this is the first selected object in the report,
    // not the one clicked first.
    if (const std::vector<std::string> selected = scene_.selectedNames(); !selected.empty())
        fallback = document_.placeOf(selected.front())->band;
    std::vector<PlacedObject> pasted;
    try {
        const double offset = scene_.gridStep() > 0 ? scene_.gridStep() : 8;
        pasted = pastedObjects(document_.report(), data->data(QString::fromLatin1(kObjectsMimeType)), fallback, offset);
    } catch (const ModelFileError&) {
        return; // not ours after all, or from a later version: nothing to paste
    }
    if (pasted.empty())
        return;
    // The names are gathered before the objects are moved into the command.
    std::vector<std::string> names;
    for (const PlacedObject& p : pasted)
        names.push_back(objectName(p.object));
    document_.undoStack().push(new AddObjectsCommand(document_, std::move(pasted), QStringLiteral("colar")));
    // Selecting has to follow the push, which runs the command at once: names without an item on
    // the canvas are skipped.
    scene_.selectObjects(names);
}

void SelectionEdits::selectAll() {
    std::vector<std::string> names;
    for (const Band& b : document_.report().bands)
        for (const ReportObject& o : b.objects)
            names.push_back(objectName(o));
    scene_.selectObjects(names);
}

} // namespace kestros::reports
