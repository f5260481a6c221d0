/*
 * Reduces IP addresses to one canonical spelling so the trusted list can be matched by plain
 * string comparison, then uses that list to walk X-Forwarded-For from its right end towards the
 * client.
 */
#include "webserver/TrustedProxies.h"

#include "data/table/Blanks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <stdexcept>

namespace kestros::webserver {

std::optional<std::string> canonicalAddress(std::string_view text) {
    // inet_pton reads up to a terminating NUL, which a string_view need not have.
    const std::string s(text);
    char out[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1 && inet_ntop(AF_INET, &v4, out, sizeof out))
        return std::string(out);
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) == 1 && inet_ntop(AF_INET6, &v6, out, sizeof out))
        return std::string(out);
    return std::nullopt;
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses) {
    for (const std::string& a : addresses) {
        const auto c = canonicalAddress(a);
        if (!c)
            throw std::invalid_argument("\"" + a + "\" não é um endereço IP");
        addresses_.push_back(*c);
    }
}

bool TrustedProxies::contains(std::string_view address) const {
    if (addresses_.empty())
        return false; // asked of every connection and request: no parsing when none is trusted
    const auto c = canonicalAddress(address);
    return c && std::find(addresses_.begin(), addresses_.end(), *c) != addresses_.end();
}

std::string TrustedProxies::clientOf(const std::string& peer, std::string_view forwardedFor) const {
    std::string client = peer;
    if (!contains(peer))
        return client;
    // With P and Q trusted, peer P and the list "A, B, Q": Q is trusted and cut off, B is not and
    // is returned, A is never read.
    while (true) {
        const std::size_t comma = forwardedFor.rfind(',');
        const std::string_view entry =
            trimBlanks(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1));
        const auto address = canonicalAddress(entry);
        // An empty header ends here on the first pass, with the peer as the client.
        if (!address)
            return client;
        client = *address;
        // When every entry is trusted, the leftmost one is the client.
        if (!contains(client) || comma == std::string_view::npos)
            return client;
        forwardedFor = forwardedFor.substr(0, comma);
    }
}

} // namespace kestros::webserver
