#pragma once

#include "webserver/AttachmentPool.h"
#include "webserver/DatabaseHosts.h"
#include "webserver/Reply.h"

#include <string>

namespace kestros::webserver {

struct SqlRequest {
    bool compressed = false; // "z": a query's packet goes back zlib-compressed
    Credentials credentials; // "db", "u", "p"
    std::string statement;   // "q", with every value already written into it
};

// What the server does with a request once it is read: attach (through the
// pool), run, commit, and say how it went. Failures of the database become the
// error page, which the module shows to its user. Thread-safe.
class SqlService {
public:
    SqlService(AttachmentPool& pool, bool embedded, int compressionLevel, DatabaseHosts hosts)
        : pool_(pool), embedded_(embedded), level_(compressionLevel), hosts_(std::move(hosts)) {}

    // A query answers with its result packet (compressed when asked for), any
    // other statement is executed and committed and answers "OK".
    Reply runSql(const SqlRequest& request);

    // "true" when the credentials open the database, "false" when Firebird
    // refuses them; any other failure is the error page.
    Reply login(const Credentials& credentials);

private:
    // A database this server does not open for clients: the error page, and
    // nothing is connected to.
    bool refusesDatabase(const Credentials& c, Reply& reply) const;

    AttachmentPool& pool_;
    bool embedded_;
    int level_;
    DatabaseHosts hosts_;
};

} // namespace kestros::webserver
