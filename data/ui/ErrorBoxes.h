#pragma once

#include <exception>

namespace kestros {

class UserMessages;

// The boxes in which the windows tell of errors raised below them, where the
// user is shown more than the window's usual report of a failure. The data
// layer only raises; these are the windows' share.

// Shows what stands behind `error` (kestros::Error::cause), the first cause
// first, each in an error box "Error" with its message: the web server's error
// page behind a query that then had no rows. Shows nothing for an error
// without a cause. Call it before reporting `error` itself.
void showCausesOf(const std::exception& error, UserMessages& messages);
void showCausesOf(const std::exception_ptr& error, UserMessages& messages); // nothing for null

// An error that is told in a box of its own and nothing else (a login the web
// server refused: an error box "Error" with its message): shows it and
// returns true. False, and nothing shown, for every other error.
bool showOwnBox(const std::exception& error, UserMessages& messages);

} // namespace kestros
