#pragma once

#include "data/table/Error.h"

#include <cstdint>
#include <string>

namespace kestros {

// An error reported by Firebird. The message is the server's own text, as the
// client library formats it; the codes let callers recognise particular
// failures (a deadlock, a not-null violation) without parsing that text.
class DatabaseError : public Error {
public:
    DatabaseError(const std::string& message, std::intptr_t gdsCode, std::int32_t sqlCode, std::string sqlState)
        : Error(message), gdsCode_(gdsCode), sqlCode_(sqlCode), sqlState_(std::move(sqlState)) {}

    std::intptr_t gdsCode() const { return gdsCode_; }   // first isc_* code of the status vector
    std::int32_t sqlCode() const { return sqlCode_; }    // legacy SQLCODE
    const std::string& sqlState() const { return sqlState_; }

private:
    std::intptr_t gdsCode_;
    std::int32_t sqlCode_;
    std::string sqlState_;
};

} // namespace kestros
