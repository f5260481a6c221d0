#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestros {

// The root of every error the system raises on purpose. Each subsystem
// derives its own family from it (DataSetError, DatabaseError, RemoteError,
// LedgerError, PostingError, ReportError, ...), so a boundary can tell an
// error of ours, whose message is written for the person who reads it, from
// a fault of the standard library or of a programming mistake.
//
// An error may carry the one that caused it, for the user to be told of
// first: a query that loaded nothing because the web server answered with its
// error page fails as a query, and the window shows the page before it
// reports the failure.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    explicit Error(const char* message) : std::runtime_error(message) {}
    Error(const std::string& message, std::exception_ptr cause)
        : std::runtime_error(message), cause_(std::move(cause)) {}

    // Null when nothing stands behind this error.
    const std::exception_ptr& cause() const noexcept { return cause_; }

private:
    std::exception_ptr cause_;
};

} // namespace kestros
