/*
 * Creates a Firebird database whose file name joins the given name and the process id, so parallel
 * test runs do not collide, and drops it on destruction. run and fetch each open their own SYSDBA
 * attachment and transaction, so calls share nothing but the connection string. Only run commits.
 */
#include "tests/webserver/ServerDatabase.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "support/FirebirdServer.h"

#include <unistd.h>

namespace kestros::test {

ServerDatabase::ServerDatabase(const std::string& name)
    : connectionString_(FirebirdServer::connectionString(name + "-" + std::to_string(::getpid()) + ".fdb")) {
    fb::Attachment::create(connectionString_, sysdba()).detach();
}

ServerDatabase::~ServerDatabase() {
    // An exception leaving a destructor would end the whole test program, so a failed attach or
    // drop is swallowed.
    try {
        attach().dropDatabase();
    } catch (...) {
        // A database left behind goes with the server's folder.
    }
}

fb::AttachOptions ServerDatabase::sysdba() {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = FirebirdServer::sysdbaPassword();
    return o;
}

fb::Attachment ServerDatabase::attach() const { return fb::Attachment::attach(connectionString_, sysdba()); }

void ServerDatabase::run(const std::string& sql) const {
    fb::Attachment att = attach();
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

TableData ServerDatabase::fetch(const std::string& sql) const {
    fb::Attachment att = attach();
    fb::Transaction tra = fb::Transaction::start(att);
    return fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
}

} // namespace kestros::test
