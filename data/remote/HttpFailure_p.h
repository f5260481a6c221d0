#pragma once

#include "data/remote/RemoteErrors.h"
#include "data/remote/TransportSettings.h"

#include <string>

// The words the user reads when an exchange with the application web server
// fails. Internal to the HTTP client.
namespace kestros::remote::failure {

struct Where {
    std::string address;     // the request's address, as it may be shown
    std::string proxy;       // "host:port" of the proxy in use, empty without one
    TransportSettings transport;
    bool connected = false;  // the connection (and TLS, for https) was set up
};

// What curl reported (its CURLcode and its own detail text) as an HttpError.
HttpError fromTransport(int curlCode, const std::string& detail, const Where& where);

// A reply whose status is outside 200-299.
HttpError fromStatus(int status, const std::string& reason, const Where& where);

} // namespace kestros::remote::failure
