#pragma once

namespace kestros {

// The host application need not be a Qt program: it may run a message loop of
// its own. Then no QApplication exists when CallProc comes, and the module
// makes one that never runs a loop of its own: on Windows Qt's event
// dispatcher takes its messages from the host's GetMessage loop, elsewhere
// Qt's GLib dispatcher serves a GLib loop that the host runs. The application
// lives as long as the process, and closing the module's last window quits
// nothing. Nothing happens when a QApplication exists already, or when the
// host calls only the descriptive exports. UI thread only.
void ensureQtApplication();

} // namespace kestros
