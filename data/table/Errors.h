#pragma once

#include "data/table/Error.h"

#include <string>

namespace kestros {

// Raised by the in-memory table for misuse (a closed table, a missing field) and
// by conversions of values; the message is the one the user is shown.
class DataSetError : public Error {
public:
    using Error::Error;
};

class ConversionError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

inline constexpr const char* kClosedDataSetMessage = "Cannot perform this operation on a closed dataset";

} // namespace kestros
