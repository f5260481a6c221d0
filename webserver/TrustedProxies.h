#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::webserver {

// The balancers in front of this server (--trusted-proxy), whose
// X-Forwarded-For says which client a request comes from. From anyone else
// the header is the client's own word, and the client is its peer address:
// a header a client may write must never let it pass as another address, nor
// lift the limits that hold for its own.
class TrustedProxies {
public:
    TrustedProxies() = default;
    // IP addresses, in any spelling inet_pton takes; throws std::invalid_argument
    // for anything else.
    explicit TrustedProxies(const std::vector<std::string>& addresses);

    bool empty() const { return addresses_.empty(); }
    bool contains(std::string_view address) const;

    // The client of a request that came from `peer` with these X-Forwarded-For
    // values (joined by commas). Each proxy appends the address it took the
    // request from, so the list is read from the right, past the proxies we
    // trust; the first other entry is the client. An entry that is no address
    // ends the reading: what lies left of it nobody we trust wrote, and the
    // last trusted hop is the client then.
    std::string clientOf(const std::string& peer, std::string_view forwardedFor) const;

private:
    std::vector<std::string> addresses_; // canonical
};

// An IP address in the form inet_ntop writes it; nullopt for anything else.
std::optional<std::string> canonicalAddress(std::string_view text);

} // namespace kestros::webserver
