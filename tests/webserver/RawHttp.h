#pragma once

#include <string>

namespace kestros::test {

// Sends `request` as it is to 127.0.0.1:port and returns everything the server
// answers until it closes the connection, or gives up after `timeoutMs` of
// silence, or hangs up once `maxBytes` have arrived. For requests no proper
// client would send, and for clients that leave half-way.
std::string rawExchange(int port, const std::string& request, int timeoutMs = 5000,
                        std::size_t maxBytes = std::string::npos);

// A form POST as the module sends it.
std::string formPost(const std::string& path, const std::string& body);

// The status of a raw reply ("HTTP/1.1 413 ..." gives 413), 0 when there is none.
int statusOf(const std::string& reply);
std::string bodyOf(const std::string& reply);

} // namespace kestros::test
