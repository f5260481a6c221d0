#pragma once

#include "data/ui/UserMessages.h"

namespace kestros {

// The module's messages as the platform's standard message boxes: a title, an
// icon for the kind, the text and one OK button, modal over the active window.
class ModuleMessageBoxes final : public UserMessages {
public:
    void showMessage(MessageKind kind, const std::string& title, const std::string& text) override;
};

// Makes message boxes the module's message sink, once per loaded module; the
// sink lives as long as the library.
void installModuleMessageBoxes();

} // namespace kestros
