#include "data/remote/LoginRequest.h"

#include "data/remote/HttpClient.h"

namespace kestros::remote {

std::string postLoginRequest(const std::string& address, const std::string& body,
                             const TransportSettings& transport) {
    HttpClient client; // the proxy of the connection's settings is not used here
    client.setTransport(transport);
    return client.post(address, body);
}

} // namespace kestros::remote
