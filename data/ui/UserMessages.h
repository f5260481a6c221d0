#pragma once

#include <string>

namespace kestros {

enum class MessageKind { Information, Warning, Error };

// The buttons of a question, and the one the user pressed. Closing the box
// without a button counts as Cancel where Cancel is offered, else as No.
// Enter presses Yes, except with YesNoDefaultNo, for a question whose Yes
// does what cannot be taken back and should take a deliberate click.
enum class QuestionButtons { YesNo, YesNoCancel, YesNoDefaultNo };
enum class Answer { Yes, No, Cancel };

// Every message box the module shows goes through this interface, so the
// windows show real dialogs, the command line prints, and tests see exactly
// what a user would have been shown and answer what a user would be asked.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A box with one OK button; returns when the user has closed it.
    virtual void showMessage(MessageKind kind, const std::string& title, const std::string& text) = 0;
    // A question with the given buttons; returns the user's answer. A sink
    // with nobody to ask (the command line, a benchmark) gives the answer that
    // changes nothing: Cancel where it is offered, else No.
    virtual Answer ask(const std::string& title, const std::string& text, QuestionButtons buttons);
};

// The answer of a question nobody could be asked.
Answer unattendedAnswer(QuestionButtons buttons);

// The process's message sink. Until something installs one, messages go to
// standard error. Install and remove it from the UI thread; the installer keeps
// ownership and must remove it before it goes.
UserMessages& userMessages();
void installUserMessages(UserMessages* sink);

} // namespace kestros
