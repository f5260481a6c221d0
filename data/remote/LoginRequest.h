#pragma once

#include "data/remote/TransportSettings.h"

#include <string>

namespace kestros::remote {

// Posts the form-encoded login fields to `address` (the web server's "/login")
// through a client without a proxy and returns the reply body. The transport
// settings (time limits, certificates, plain HTTP) apply as to every exchange.
std::string postLoginRequest(const std::string& address, const std::string& body,
                             const TransportSettings& transport);

} // namespace kestros::remote
