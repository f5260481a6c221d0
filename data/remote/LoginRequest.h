#pragma once

#include <string>

namespace kestros::remote {

// Posts the form-encoded login fields to `address` (the web server's "/login")
// through a client with default settings and returns the reply body.
std::string postLoginRequest(const std::string& address, const std::string& body);

} // namespace kestros::remote
