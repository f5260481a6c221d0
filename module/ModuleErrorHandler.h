#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

namespace kestros {

class TFormPrincipal;

// The module-wide handler of errors that escape the events of the module's
// windows (clicks, key presses, grid events, dialogs). Qt cannot carry an
// exception through its event loop, so every handler runs its work through
// runGuarded, which hands what escapes to the handler installed last.
//
// The main window installs itself when it is created; a newer window replaces
// an older one. Errors that arrive after that window has gone are still logged
// and shown, with the caption it had and no active control. UI thread only.
void installModuleErrorHandler(TFormPrincipal& window);

// Logs and shows one error by the module's rules (see ErrorReport.h). Never throws.
void handleModuleError(const std::exception& error) noexcept;

template <typename Work>
void runGuarded(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& e) {
        handleModuleError(e);
    } catch (...) {
        handleModuleError(std::runtime_error("Erro desconhecido"));
    }
}

} // namespace kestros
