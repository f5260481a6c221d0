#pragma once

#include "data/ui/UserMessages.h"

namespace kestros {

// Message boxes as QMessageBox, modal over the active window: the kind's icon,
// the title, the text and one OK button; questions with "Sim", "Não" and
// "Cancelar" as asked, Escape or the close button taking Cancel (or No).
// Install it once the QApplication exists.
class QtUserMessages final : public UserMessages {
public:
    void showMessage(MessageKind kind, const std::string& title, const std::string& text) override;
    Answer ask(const std::string& title, const std::string& text, QuestionButtons buttons) override;
};

} // namespace kestros
