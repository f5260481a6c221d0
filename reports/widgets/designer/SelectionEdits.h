#pragma once

#include "reports/widgets/designer/Alignment.h"

namespace kestros::reports {

class DesignDocument;
class DesignScene;

// What the menus and keys do to the selected objects, each an undo command:
// move or resize them step by step, line them up, delete, cut, copy, paste.
class SelectionEdits {
public:
    SelectionEdits(DesignDocument& document, DesignScene& scene) : document_(document), scene_(scene) {}

    // Moves the selection, or with `resize` makes it wider and higher.
    // Presses in a row on the same objects undo as one.
    void nudge(double dx, double dy, bool resize);
    void align(AlignTo to);
    void removeSelected();
    void copy() const;
    void cut();
    // Pasted objects go to the bands they were copied from, else to the band
    // of the selection (or the first band), and end up selected.
    void paste();
    void selectAll();

private:
    DesignDocument& document_;
    DesignScene& scene_;
};

} // namespace kestros::reports
