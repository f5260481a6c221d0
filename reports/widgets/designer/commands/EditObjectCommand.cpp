/*
 * Swaps the whole object by name. After redo() the document knows it by the new name, so undo()
 * must look up that one for a rename to be reversible.
 */
#include "reports/widgets/designer/commands/EditObjectCommand.h"

namespace kestros::reports {

EditObjectCommand::EditObjectCommand(DesignDocument& document, ReportObject before, ReportObject after,
                                     const QString& text)
    : QUndoCommand(text), document_(document), before_(std::move(before)), after_(std::move(after)) {}

void EditObjectCommand::redo() { document_.replaceObject(objectName(before_), after_); }
void EditObjectCommand::undo() { document_.replaceObject(objectName(after_), before_); }

} // namespace kestros::reports
