/*
 * Finds the host purely by where the separators stand; nothing is resolved or looked up. The inet
 * schemes go to urlHost, any other scheme is turned down, and the rest is read as a host, an
 * optional port and a path. Every successful route ends in hostOf, which drops the brackets.
 */
#include "webserver/ConnectionString.h"

#include "webserver/AsciiCase.h"

namespace kestros::webserver {
namespace {

// "[v6]" without its brackets, or the name as it stands; nullopt when empty.
std::optional<std::string> hostOf(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty())
        return std::nullopt;
    return std::string(host);
}

// inet://host[:port]/path and inet://[v6][:port]/path.
std::optional<std::string> urlHost(std::string_view rest) {
    std::size_t end = 0;
    if (!rest.empty() && rest.front() == '[') {
        end = rest.find(']');
        if (end == std::string_view::npos)
            return std::nullopt;
        ++end;
    } else {
        end = rest.find_first_of(":/");
    }
    if (end == std::string_view::npos || end + 1 >= rest.size())
        return std::nullopt;
    return hostOf(rest.substr(0, end));
}

} // namespace

std::optional<std::string> databaseServerHost(std::string_view cs) {
    for (std::string_view url : {"inet://", "inet4://", "inet6://"})
        if (startsWithIgnoringAsciiCase(cs, url))
            return urlHost(cs.substr(url.size()));
    if (cs.find("://") != std::string_view::npos)
        return std::nullopt; // xnet://, wnet:// and the like stay on this machine
    std::size_t hostEnd = 0;
    if (!cs.empty() && cs.front() == '[') {
        hostEnd = cs.find(']');
        if (hostEnd == std::string_view::npos || hostEnd == 1)
            return std::nullopt;
        ++hostEnd;
    } else {
        hostEnd = cs.find_first_of(":/\\");
        // The separator's index is the length of the host, so below 2 rules out both an empty name
        // and a drive letter: in "C:/x" the colon is at 1.
        if (hostEnd == std::string_view::npos || hostEnd < 2 || cs[hostEnd] == '\\')
            return std::nullopt;
    }
    std::size_t colon = hostEnd;
    if (colon < cs.size() && cs[colon] == '/') { // a port or service name
        // In "db/3050:emp" hostEnd is 2 and colon becomes 7, leaving "3050" between them. In
        // "db/x/y:z" that part is "x/y", whose slash shows a plain path.
        colon = cs.find(':', hostEnd);
        if (colon == std::string_view::npos || colon == hostEnd + 1)
            return std::nullopt;
        if (cs.substr(hostEnd + 1, colon - hostEnd - 1).find_first_of("/\\") != std::string_view::npos)
            return std::nullopt;
    }
    if (colon >= cs.size() || cs[colon] != ':' || colon + 1 >= cs.size())
        return std::nullopt;
    return hostOf(cs.substr(0, hostEnd));
}

} // namespace kestros::webserver
