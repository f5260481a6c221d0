/*
 * Puts the configured hosts and the requested one through the same canonical function, so the
 * check is plain string equality. No name is resolved: a name and its address match only if both
 * are listed. An empty list allows nothing.
 */
#include "webserver/DatabaseHosts.h"

#include "webserver/AsciiCase.h"
#include "webserver/TrustedProxies.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace kestros::webserver {
namespace {

std::string canonical(std::string_view host) {
    if (std::optional<std::string> address = canonicalAddress(host))
        return std::move(*address);
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    return lower;
}

} // namespace

DatabaseHosts::DatabaseHosts(const std::vector<std::string>& hosts) {
    for (const std::string& h : hosts)
        if (!h.empty())
            hosts_.push_back(canonical(h));
}

bool DatabaseHosts::allows(std::string_view host) const {
    return !host.empty() && std::find(hosts_.begin(), hosts_.end(), canonical(host)) != hosts_.end();
}

std::vector<std::string> allowedDatabaseHosts(const ServerConfig& c) {
    // A configured list replaces the defaults entirely, so the local names below are then allowed
    // only if it includes them.
    if (!c.allowedDatabaseHosts.empty())
        return c.allowedDatabaseHosts;
    std::vector<std::string> hosts = {"localhost", "127.0.0.1", "::1"};
    if (c.listen != "0.0.0.0" && c.listen != "::" && !c.listen.empty())
        hosts.push_back(c.listen);
    // The extra zeroed byte is never offered to gethostname, so the name is terminated even if it
    // was cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0')
        hosts.emplace_back(name);
    return hosts;
}

} // namespace kestros::webserver
