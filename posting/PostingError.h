#pragma once

#include "data/table/Error.h"

namespace kestros {

// Raised by posting's own code: a text that no statement may carry, a value
// that cannot be written. The message is the one the error handler logs and
// shows, in the user's language.
class PostingError : public Error {
public:
    using Error::Error;
};

} // namespace kestros
