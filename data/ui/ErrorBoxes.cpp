/*
 * Turns errors into message boxes: one path walks the chain of causes behind an error, the other
 * picks out the one kind that gets a box to itself.
 */
#include "data/ui/ErrorBoxes.h"

#include "data/remote/RemoteErrors.h"
#include "data/ui/UserMessages.h"

namespace kestros {
namespace {

void showErrorBox(const std::exception& error, UserMessages& messages) {
    messages.showMessage(MessageKind::Error, "Error", error.what());
}

} // namespace

void showCausesOf(const std::exception& error, UserMessages& messages) {
    const auto* ours = dynamic_cast<const Error*>(&error);
    if (ours == nullptr || !ours->cause())
        return;
    try {
        std::rethrow_exception(ours->cause());
    } catch (const std::exception& cause) {
        // Recursing before showing puts the deepest cause first: for A caused by B caused by C,
        // the boxes are C, then B, and A is left to the caller.
        showCausesOf(cause, messages);
        showErrorBox(cause, messages);
    } catch (...) {
        // A cause that is no exception of ours has nothing to tell.
    }
}

void showCausesOf(const std::exception_ptr& error, UserMessages& messages) {
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        showCausesOf(e, messages);
    } catch (...) {
    }
}

bool showOwnBox(const std::exception& error, UserMessages& messages) {
    // The cast also matches types derived from LoginRefused.
    if (dynamic_cast<const remote::LoginRefused*>(&error) == nullptr)
        return false;
    showErrorBox(error, messages);
    return true;
}

} // namespace kestros
