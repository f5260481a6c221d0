#pragma once

#include "data/fb/DatabaseError.h"

namespace kestros::webserver {

// Whether the attachment itself is gone after this error, not just the statement.
bool connectionBroken(const DatabaseError& e);

} // namespace kestros::webserver
