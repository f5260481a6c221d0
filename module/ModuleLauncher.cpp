#include "module/ModuleLauncher.h"

#include "data/platform/NativeWindow.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/SecretText.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/QtTranslations.h"
#include "module/HostCallbacks.h"
#include "module/UKestros.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

#include <exception>

namespace kestros {
namespace {

// The module-wide state the exports share: the newest window (guarded, so a
// closed one reads as null instead of dangling) and its instance number,
// which the host gave and only ever gets back.
struct ModuleState {
    QPointer<TFormPrincipal> window;
    std::int32_t instance = 0;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}

void fillHost(TFormPrincipal& form) {
    if (QWidget* host = form.parentWidget()) {
        form.setGeometry(host->rect());
    } else if (QWindow* foreign = form.windowHandle() ? form.windowHandle()->parent() : nullptr) {
        // Qt may not know the size of a window another toolkit made.
        QSize size = foreign->size();
        if (size.isEmpty())
            if (const auto native = platform::nativeWindowClientSize(foreign->winId()))
                size = QSize(native->width, native->height);
        form.setGeometry(QRect(QPoint(0, 0), size));
    } else {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    }
}

// A host widget of this process is found by its native id and becomes the
// window's Qt parent. A window of another toolkit is embedded as a foreign
// native window; without any, the module window stands alone.
TFormPrincipal* createWindow(std::uintptr_t parentWindow) {
    const auto id = static_cast<WId>(parentWindow);
    QWidget* host = parentWindow != 0 ? QWidget::find(id) : nullptr;
    auto* form = new TFormPrincipal(host);
    if (host == nullptr && parentWindow != 0) {
        form->winId();
        if (QWindow* foreign = QWindow::fromWinId(id)) {
            form->windowHandle()->setParent(foreign);
            QObject::connect(form, &QObject::destroyed, foreign, &QObject::deleteLater);
        }
    }
    fillHost(*form);
    form->show();
    return form;
}

} // namespace

void callProc(const CallProcArguments& args) noexcept {
    TFormPrincipal* form = nullptr;
    try {
        if (QApplication::instance() == nullptr)
            throw std::runtime_error("O módulo precisa de uma aplicação Qt em execução");
        // Qt's own dialogs speak the workstation's language inside our
        // Portuguese windows, also in a host that did not see to it.
        if (!qtTextsTranslated())
            installQtTranslation();
        form = createWindow(args.parentWindow);
    } catch (const std::exception& e) {
        userMessages().showMessage(MessageKind::Information, "Information", e.what());
        return;
    } catch (...) {
        // Whatever is thrown must stop here: beyond this call is the host.
        userMessages().showMessage(MessageKind::Information, "Information", "Erro desconhecido");
        return;
    }
    state().window = form;
    state().instance = args.instance;
    hostcall::setLibOpen(args.instance);
    try {
        TFormPrincipal::StartParameters start;
        start.caption = args.caption ? args.caption : "";
        start.databaseName = args.databaseName ? args.databaseName : "";
        start.userName = args.userName ? args.userName : "";
        start.password = args.password ? args.password : "";
        start.instance = args.instance;
        form->startUp(start);
    } catch (const std::exception& e) {
        // Start-up errors are shown as they are, without the log and the
        // administrator hint of the error handler; only the passwords go.
        showCausesOf(e, userMessages());
        if (!showOwnBox(e, userMessages()))
            userMessages().showMessage(MessageKind::Information, "Information",
                                       withoutSecrets(e.what(), form->sessionSecrets()));
    } catch (...) {
        userMessages().showMessage(MessageKind::Information, "Information", "Erro desconhecido");
    }
}

void newPosition() noexcept {
    TFormPrincipal* form = state().window;
    if (form == nullptr)
        return;
    try {
        form->hide();
        fillHost(*form);
        form->show();
        form->raise();
        form->activateWindow();
    } catch (...) {
        // The window stays where it was; nothing may reach the host.
    }
}

TFormPrincipal* currentModuleWindow() { return state().window; }

} // namespace kestros
