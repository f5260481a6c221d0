#pragma once

#include "reports/widgets/designer/DesignDocument.h"

#include <QUndoCommand>

#include <string>
#include <vector>

namespace kestros::reports {

// One object's move: from where it stood to a box in the same band or in
// another, where it goes last in drawing order.
struct ObjectMove {
    std::string name;
    ObjectPlace from;
    Box fromBox;
    BandKind toBand = BandKind::MasterData;
    Box toBox;
};

// Moves and resizes, by mouse, keys, alignment or the properties: one undo step
// for all the objects it moves. Steps given the same merge id one after the
// other (arrow key presses on the same objects) merge into one.
class PlaceObjectsCommand : public QUndoCommand {
public:
    enum MergeId { NoMerge = -1, NudgeMove = 1, NudgeResize = 2 };

    PlaceObjectsCommand(DesignDocument& document, std::vector<ObjectMove> moves, const QString& text,
                        int mergeId = NoMerge);

    void redo() override;
    void undo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    DesignDocument& document_;
    std::vector<ObjectMove> moves_;
    int mergeId_;
};

} // namespace kestros::reports
