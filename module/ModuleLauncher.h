#pragma once

#include <cstdint>

namespace kestros {

class TFormPrincipal;

// What the host passes to CallProc, already as plain values (texts UTF-8).
struct CallProcArguments {
    const char* caption = "";
    std::uintptr_t parentWindow = 0; // native window id of the host's widget; 0 for none
    std::int32_t instance = 0;
    const char* databaseName = "";
    const char* userName = "";
    const char* password = "";
};

// Opens a new module window inside the host's window: creates it (it is
// visible from then on), remembers it and the instance number, tells the host
// through SetLibOpen, and runs the window's opening. An error ends it at once
// with an information box showing the error's message; the window stays open
// with what the finished steps filled in. Nothing escapes to the host. Needs a
// running QApplication. UI thread only.
void callProc(const CallProcArguments& args) noexcept;

// Hides the newest module window and shows it again filling its host window.
// Does nothing when that window has closed.
void newPosition() noexcept;

// The newest module window, or nullptr once it has closed.
TFormPrincipal* currentModuleWindow();

} // namespace kestros
