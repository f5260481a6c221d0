#pragma once

#include "data/fb/DatabaseError.h"

namespace kestros::fb {

// Whether the attachment itself is gone after this error (the server stopped,
// the network broke, the database was shut down), not just the statement: an
// attachment in that state fails every later call and has to be made again.
bool connectionLost(const DatabaseError& e);

} // namespace kestros::fb

namespace kestros {

// A connection found its attachment gone. The message, written for the user,
// says so before Firebird's own; the codes are Firebird's.
class ConnectionLostError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

} // namespace kestros
