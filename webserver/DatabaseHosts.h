#pragma once

#include "webserver/ServerConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros::webserver {

// The database servers this web server connects to on a client's behalf.
// Without it a client could name any host and port in "db", and the server
// would open a connection there for it. Names match without regard to case;
// addresses in their usual form (an IPv6 address in any spelling inet_pton
// takes). Anything else - "127.1", a name with a trailing dot - is another
// host and is not allowed.
class DatabaseHosts {
public:
    explicit DatabaseHosts(const std::vector<std::string>& hosts);

    bool allows(std::string_view host) const;
    const std::vector<std::string>& hosts() const { return hosts_; }

private:
    std::vector<std::string> hosts_; // canonical
};

// --allow-db-host as given, or when it was not: the loopback address
// ("localhost", 127.0.0.1, ::1), the address the server listens on (unless it
// is every address) and this machine's host name.
std::vector<std::string> allowedDatabaseHosts(const ServerConfig& config);

} // namespace kestros::webserver
