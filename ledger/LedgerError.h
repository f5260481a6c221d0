#pragma once

#include "data/table/Error.h"

namespace kestros {

// Raised by the ledger browser's own code (a payee code that is no number, a
// per-user record that cannot be opened or written). The message is the one
// the error handler logs and shows.
class LedgerError : public Error {
public:
    using Error::Error;
};

} // namespace kestros
