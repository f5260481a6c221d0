#pragma once

#include "data/remote/TransportSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestros::remote {

// An HTTP proxy. Basic proxy authentication is sent only when user is not empty.
struct ProxySettings {
    std::string host;
    std::int32_t port = 0;
    std::string user;
    std::string password;
};

// Bytes that went over the connection in the last exchange, headers included.
struct ExchangeBytes {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
};

// The module's HTTP client: one form POST at a time, as HTTP/1.0 with the
// content type "application/x-www-form-urlencoded". Redirections are not
// followed, and a reply status outside 200-299 is an error that names it. With
// no proxy set, none is used - the environment's http_proxy included - so the
// settings alone decide the route. Only http and https addresses are accepted,
// and plain HTTP only on this machine unless the transport settings allow more.
// HTTPS checks the server's certificate and name against the system's
// authorities and the settings' extra CA file. The connection and the whole
// exchange have the time limits of the transport settings.
//
// Every failure is an HttpError with a Portuguese message that names the
// address (never its user or password) and the setting to look at.
//
// Not thread-safe; one exchange at a time.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setProxy(std::optional<ProxySettings> proxy) { proxy_ = std::move(proxy); }
    const std::optional<ProxySettings>& proxy() const { return proxy_; }
    void setTransport(TransportSettings transport) { transport_ = std::move(transport); }
    const TransportSettings& transport() const { return transport_; }

    // Receives the reply body piece by piece as it arrives (only for a status
    // in 200-299). sizeHint is the announced length, 0 when unknown. An
    // exception thrown here ends the exchange and reaches the caller of post.
    using BodySink = std::function<void(std::string_view piece, std::uint64_t sizeHint)>;

    // Receives each header of the reply (name and value, blanks trimmed)
    // before the first piece of its body.
    using HeaderSink = std::function<void(std::string_view name, std::string_view value)>;

    // Throws HttpError when the server cannot be reached, does not answer in
    // time or the exchange breaks (status 0), and when the status is outside
    // 200-299; and, before anything is sent (Kind::Refused), for an address
    // that is no http or https one or that plain HTTP may not go to.
    void post(const std::string& url, std::string_view body, const BodySink& sink,
              const HeaderSink& headers = nullptr);
    std::string post(const std::string& url, std::string_view body);

    const ExchangeBytes& lastExchangeBytes() const { return bytes_; }

private:
    struct Curl;
    std::unique_ptr<Curl> curl_;
    std::optional<ProxySettings> proxy_;
    TransportSettings transport_;
    ExchangeBytes bytes_;
};

} // namespace kestros::remote
