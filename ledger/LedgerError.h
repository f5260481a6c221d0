#pragma once

#include <stdexcept>

namespace kestros {

// Raised by the ledger browser's own code (a payee code that is no number, a
// per-user record that cannot be opened or written). The message is the one
// the error handler logs and shows.
class LedgerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestros
