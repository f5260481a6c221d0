#pragma once

#include <Qt>

namespace kestros {

// Focus that goes to a drop-down or a message box, or to another window for a
// moment, and comes back from there: the user neither left the control nor
// entered it, so the posting window's enter and leave rules do not run.
inline bool isPassingFocus(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

} // namespace kestros
