#pragma once

#include "reports/widgets/designer/DesignDocument.h"

#include <QUndoCommand>

namespace kestros::reports {

// A change of an object's properties (its name too): the whole object before
// and after, so every property shares one command.
class EditObjectCommand : public QUndoCommand {
public:
    EditObjectCommand(DesignDocument& document, ReportObject before, ReportObject after, const QString& text);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    ReportObject before_;
    ReportObject after_;
};

} // namespace kestros::reports
