#pragma once

#include <string>

namespace kestros {

enum class MessageKind { Information, Warning, Error };

// Every message box the module shows goes through this interface, so the
// windows show real dialogs, the command line prints, and tests see exactly
// what a user would have been shown.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A box with one OK button; returns when the user has closed it.
    virtual void showMessage(MessageKind kind, const std::string& title, const std::string& text) = 0;
};

// The process's message sink. Until something installs one, messages go to
// standard error. Install and remove it from the UI thread; the installer keeps
// ownership and must remove it before it goes.
UserMessages& userMessages();
void installUserMessages(UserMessages* sink);

} // namespace kestros
