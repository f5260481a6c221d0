/*
 * Swaps the document's whole page setup between two stored values, so undo and redo are one
 * setPage() call each. QUndoStack runs redo() itself when the command is pushed.
 */
#pragma once

#include "reports/widgets/designer/DesignDocument.h"

#include <QUndoCommand>

namespace kestros::reports {

class PageSetupCommand : public QUndoCommand {
public:
    PageSetupCommand(DesignDocument& document, PageSetup from, PageSetup to)
        : QUndoCommand(QStringLiteral("configurar página")), document_(document), from_(std::move(from)),
          to_(std::move(to)) {}
    void redo() override { document_.setPage(to_); }
    void undo() override { document_.setPage(from_); }

private:
    DesignDocument& document_;
    PageSetup from_;
    PageSetup to_;
};

} // namespace kestros::reports
