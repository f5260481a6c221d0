#include "module/ModuleErrorHandler.h"

#include "data/format/DateTimeFormat.h"
#include "data/platform/LocalClock.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/SecretText.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/WorkstationCapture.h"
#include "module/ErrorReport.h"
#include "module/UKestros.h"

#include <QPointer>

#include <string>

namespace kestros {
namespace {

// The one piece of module-wide state the handler needs: which window it
// reports for. A guarded pointer, so a closed window is never touched.
struct HandlerTarget {
    QPointer<TFormPrincipal> window;
    std::string lastCaption;
};

HandlerTarget& target() {
    static HandlerTarget t;
    return t;
}

} // namespace

void installModuleErrorHandler(TFormPrincipal& window) {
    HandlerTarget& t = target();
    t.window = &window;
    t.lastCaption = window.windowTitle().toStdString();
    // Errors after the window has gone still name the module it showed.
    QObject::connect(&window, &QWidget::windowTitleChanged, &window, [&window](const QString& title) {
        if (target().window == &window)
            target().lastCaption = title.toStdString();
    });
}

void handleModuleError(const std::exception& error) noexcept {
    try {
        // What the data layer raised behind the error is told first; a refused
        // login is told in its own box, and is no error to log.
        showCausesOf(error, userMessages());
        if (showOwnBox(error, userMessages()))
            return;
        HandlerTarget& t = target();
        ErrorLogEntry entry;
        // The local date and time as the workstation writes them.
        const WorkstationFormat format = workstationFormat();
        const DateTime now = platform::localNow();
        entry.when = formatShortDate(now, format) + ' ' + formatLongTime(now, format);
        entry.errorClass = errorClassName(error);
        entry.message = error.what();
        if (t.window) {
            entry.focusedControl = t.window->activeControlName();
            // Messages may quote a server that echoed a request back.
            entry.message = withoutSecrets(entry.message, t.window->sessionSecrets());
        }
        entry.moduleCaption = t.lastCaption;
        std::filesystem::path logFile;
        try {
            logFile = errorLogPath();
        } catch (const std::exception&) {
            // No folder for the log: the entry is lost, the box is still shown.
        }
        reportModuleError(entry, logFile, workstationLogEncoding(), userMessages());
    } catch (...) {
        // The last stop for an error raises none of its own.
    }
}

} // namespace kestros
