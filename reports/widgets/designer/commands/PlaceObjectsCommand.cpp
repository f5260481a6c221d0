/*
 * Moves a group of objects, and moves them back, as one undo step. Within a band just the box is
 * set; across bands the object is also placed anew in the drawing order. The constructor's sort
 * gives redo(), undo() and mergeWith() the same order to work in.
 */
#include "reports/widgets/designer/commands/PlaceObjectsCommand.h"

#include <algorithm>

namespace kestros::reports {

PlaceObjectsCommand::PlaceObjectsCommand(DesignDocument& document, std::vector<ObjectMove> moves, const QString& text,
                                         int mergeId)
    : QUndoCommand(text), document_(document), moves_(std::move(moves)), mergeId_(mergeId) {
    // Put back in ascending order, each band's objects return to the places
    // they had, whichever of them left.
    std::stable_sort(moves_.begin(), moves_.end(),
                     [](const ObjectMove& a, const ObjectMove& b) { return a.from.index < b.from.index; });
}

void PlaceObjectsCommand::redo() {
    for (const ObjectMove& m : moves_) {
        if (m.toBand == m.from.band)
            document_.setObjectBox(m.name, m.toBox);
        else
            document_.placeObject(m.name, ObjectPlace{m.toBand, -1}, m.toBox);
    }
}

// Ascending order matters here: with B and D gone from A B C D, B goes back to index 1 and then D
// to 3, an index that does not exist until B is back.
void PlaceObjectsCommand::undo() {
    for (const ObjectMove& m : moves_) {
        if (m.toBand == m.from.band)
            document_.setObjectBox(m.name, m.fromBox);
        else
            document_.placeObject(m.name, m.from, m.fromBox);
    }
}

// Checks every pair before changing anything, so a refusal leaves this command whole. fromBox
// stays: left 10 to 11, then 11 to 12, becomes 10 to 12.
bool PlaceObjectsCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const PlaceObjectsCommand*>(other);
    if (next->moves_.size() != moves_.size())
        return false;
    for (std::size_t i = 0; i < moves_.size(); ++i)
        if (next->moves_[i].name != moves_[i].name || next->moves_[i].toBand != moves_[i].toBand ||
            moves_[i].toBand != moves_[i].from.band)
            return false;
    for (std::size_t i = 0; i < moves_.size(); ++i)
        moves_[i].toBox = next->moves_[i].toBox;
    return true;
}

} // namespace kestros::reports
