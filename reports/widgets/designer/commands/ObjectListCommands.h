#pragma once

#include "reports/widgets/designer/DesignDocument.h"

#include <QUndoCommand>

#include <string>
#include <vector>

namespace kestros::reports {

struct PlacedObject {
    ObjectPlace place; // an index of -1 puts it last
    ReportObject object;
};

// New objects: inserted, pasted, dropped from the field list.
class AddObjectsCommand : public QUndoCommand {
public:
    AddObjectsCommand(DesignDocument& document, std::vector<PlacedObject> objects, const QString& text);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    std::vector<PlacedObject> objects_;
};

// Deleted (or cut) objects, put back where each stood when undone.
class RemoveObjectsCommand : public QUndoCommand {
public:
    RemoveObjectsCommand(DesignDocument& document, const std::vector<std::string>& names, const QString& text);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    std::vector<PlacedObject> objects_; // as they stood, in ascending order
};

} // namespace kestros::reports
