/*
 * Decides from the text alone whether a connection string names a server, opening nothing. URL
 * forms are settled first, then the host, an optional port, and a colon with something after it.
 */
#include "webserver/ConnectionString.h"

#include <string>

namespace kestros::webserver {
namespace {

// Only s is lowered, so prefix must already be lower case.
bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool namesDatabaseServer(std::string_view cs) {
    for (std::string_view url : {"inet://", "inet4://", "inet6://"})
        if (startsWithIgnoringCase(cs, url))
            return cs.size() > url.size();
    if (cs.find("://") != std::string_view::npos)
        return false; // xnet://, wnet:// and the like stay on this machine
    std::size_t hostEnd = 0;
    if (!cs.empty() && cs.front() == '[') {
        hostEnd = cs.find(']');
        // Rejects an unclosed bracket and the empty "[]".
        if (hostEnd == std::string_view::npos || hostEnd == 1)
            return false;
        ++hostEnd;
    } else {
        hostEnd = cs.find_first_of(":/\\");
        // Index 1 is a drive letter, as in "C:/a.fdb"; "srv:a.fdb" gives 3 and passes.
        if (hostEnd == std::string_view::npos || hostEnd < 2 || cs[hostEnd] == '\\')
            return false;
    }
    std::size_t colon = hostEnd;
    if (colon < cs.size() && cs[colon] == '/') { // a port or service name
        colon = cs.find(':', hostEnd);
        if (colon == std::string_view::npos || colon == hostEnd + 1)
            return false;
        // A second slash before the colon means a path. "srv/3051:a.fdb" has hostEnd 3 and colon
        // 8, leaving "3051".
        if (cs.substr(hostEnd + 1, colon - hostEnd - 1).find_first_of("/\\") != std::string_view::npos)
            return false;
    }
    return colon < cs.size() && cs[colon] == ':' && colon + 1 < cs.size();
}

} // namespace kestros::webserver
