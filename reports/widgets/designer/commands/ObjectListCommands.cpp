/*
 * Inserts and removes groups of objects as single undo steps, each command's undo running the
 * other's operation on the same sorted list. Insertion goes by place, removal by object name.
 */
#include "reports/widgets/designer/commands/ObjectListCommands.h"

#include <algorithm>
#include <climits>

namespace kestros::reports {
namespace {

// A negative index means last, so it sorts as INT_MAX. Such objects compare equal, and the stable
// sort keeps them in the order given.
bool before(const PlacedObject& a, const PlacedObject& b) {
    const int ai = a.place.index < 0 ? INT_MAX : a.place.index;
    const int bi = b.place.index < 0 ? INT_MAX : b.place.index;
    return ai < bi;
}

// Inserted in ascending order, every object lands on the index it names.
void insertAll(DesignDocument& document, const std::vector<PlacedObject>& objects) {
    for (const PlacedObject& o : objects)
        document.insertObject(o.place, o.object);
}

// Runs backwards, undoing insertAll() step by step.
void takeAll(DesignDocument& document, const std::vector<PlacedObject>& objects) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        document.takeObject(objectName(it->object));
}

} // namespace

AddObjectsCommand::AddObjectsCommand(DesignDocument& document, std::vector<PlacedObject> objects,
                                     const QString& text)
    : QUndoCommand(text), document_(document), objects_(std::move(objects)) {
    std::stable_sort(objects_.begin(), objects_.end(), before);
}

void AddObjectsCommand::redo() { insertAll(document_, objects_); }
void AddObjectsCommand::undo() { takeAll(document_, objects_); }

RemoveObjectsCommand::RemoveObjectsCommand(DesignDocument& document, const std::vector<std::string>& names,
                                           const QString& text)
    : QUndoCommand(text), document_(document) {
    // Places and copies are read while all the objects are still in the document; names it does
    // not know are skipped.
    for (const std::string& name : names)
        if (const auto place = document.placeOf(name))
            objects_.push_back({*place, *document.object(name)});
    // With B and D removed from A B C D, undo puts B at 1, then D at 3; D first would find only A
    // and C there.
    std::stable_sort(objects_.begin(), objects_.end(), before);
}

void RemoveObjectsCommand::redo() { takeAll(document_, objects_); }
void RemoveObjectsCommand::undo() { insertAll(document_, objects_); }

} // namespace kestros::reports
