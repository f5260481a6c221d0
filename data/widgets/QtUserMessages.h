#pragma once

#include "data/ui/UserMessages.h"

namespace kestros {

// Message boxes as QMessageBox: the kind's icon, the title, the text and one OK
// button, modal over the active window. Install it once the QApplication exists.
class QtUserMessages final : public UserMessages {
public:
    void showMessage(MessageKind kind, const std::string& title, const std::string& text) override;
};

} // namespace kestros
