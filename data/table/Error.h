#pragma once

#include <stdexcept>
#include <string>

namespace kestros {

// The root of every error the system raises on purpose. Each subsystem
// derives its own family from it (DataSetError, DatabaseError, RemoteError,
// LedgerError, PostingError, ReportError, ...), so a boundary can tell an
// error of ours, whose message is written for the person who reads it, from
// a fault of the standard library or of a programming mistake.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestros
