#include "support/EmptyServerDatabase.h"

#include "data/fb/DatabaseError.h"
#include "data/fb/FbAttachment.h"
#include "support/FirebirdServer.h"

#include <unistd.h>

namespace kestros::test {
namespace {

fb::AttachOptions sysdba() {
    fb::AttachOptions options;
    options.user = "SYSDBA";
    options.password = FirebirdServer::sysdbaPassword();
    return options;
}

} // namespace

EmptyServerDatabase::EmptyServerDatabase(const std::string& stem)
    : connectionString_(FirebirdServer::connectionString(stem + "-" + std::to_string(::getpid()) + ".fdb")) {
    fb::Attachment::create(connectionString_, sysdba()).detach();
}

EmptyServerDatabase::~EmptyServerDatabase() {
    try {
        fb::Attachment::attach(connectionString_, sysdba()).dropDatabase();
    } catch (const DatabaseError&) {
        // Still attached somewhere after a failed case: the server's folder goes with the build.
    }
}

} // namespace kestros::test
