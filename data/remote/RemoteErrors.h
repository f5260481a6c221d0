#pragma once

#include <stdexcept>
#include <string>

namespace kestros::remote {

// Something went wrong in an exchange with the application web server. The
// message is written for the person who has to fix it: what failed and where.
class RemoteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request did not get an answer that counts: the server could not be
// reached, the connection broke, or the reply's status was outside 200-299.
class HttpError : public RemoteError {
public:
    HttpError(const std::string& message, int status) : RemoteError(message), status_(status) {}
    // The reply's HTTP status; 0 when no reply came at all.
    int status() const noexcept { return status_; }

private:
    int status_;
};

// A reply arrived but cannot be read: a compressed body that is no zlib
// stream, or a body that is no result packet.
class ReplyError : public RemoteError {
public:
    using RemoteError::RemoteError;
};

// The server ran the statement and it failed: the message is the server's own,
// from its error page. Raised only for callers that ask for it; the others see
// the page in an error box.
class ServerError : public RemoteError {
public:
    using RemoteError::RemoteError;
};

// A request body that is not the form encoding both sides speak.
class FormError : public RemoteError {
public:
    using RemoteError::RemoteError;
};

} // namespace kestros::remote
