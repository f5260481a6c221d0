#pragma once

#include "data/table/Error.h"

#include <string>

namespace kestros::remote {

// Something went wrong in an exchange with the application web server. The
// message is written for the person who has to fix it, in Portuguese: what
// failed, where, and which setting of QNV.ini is involved.
class RemoteError : public Error {
public:
    using Error::Error;
};

// The request did not get an answer that counts.
class HttpError : public RemoteError {
public:
    enum class Kind {
        Unreachable, // no connection: nothing listens, the name is unknown, the proxy is down
        Timeout,     // no connection, or no whole reply, within the time the settings give
        Broken,      // the connection broke or closed before the reply was whole
        Certificate, // the TLS handshake failed or the server's certificate was not accepted
        Status,      // a reply came, with a status outside 200-299
        Refused,     // not sent: the address or the settings are not allowed (see ServerAddress.h)
        Setup,       // the client itself could not be set up
    };

    HttpError(const std::string& message, int status, Kind kind = Kind::Status)
        : RemoteError(message), status_(status), kind_(kind) {}
    // The reply's HTTP status; 0 when no reply came at all.
    int status() const noexcept { return status_; }
    Kind kind() const noexcept { return kind_; }

private:
    int status_;
    Kind kind_;
};

// A reply arrived but cannot be read: a compressed body that is no zlib
// stream, a body that is no result packet, or one that stopped short.
class ReplyError : public RemoteError {
public:
    using RemoteError::RemoteError;
};

// The server answered a statement with its error page (the statement failed
// there), or answered a query with text that is no result packet: the message
// is the server's own text, passwords removed. A query that meets one fails
// with the ServerError as its cause, which the windows show in an error box
// before they report the failure.
class ServerError : public RemoteError {
public:
    using RemoteError::RemoteError;
};

// The web server answered a login with "false" (in any case): the message says
// that user and password were refused, followed by the answer as it came. The
// connection stays down. The windows show it in an error box, and nothing more.
class LoginRefused : public RemoteError {
public:
    using RemoteError::RemoteError;
};

// A request body that is not the form encoding both sides speak.
class FormError : public RemoteError {
public:
    using RemoteError::RemoteError;
};

} // namespace kestros::remote
