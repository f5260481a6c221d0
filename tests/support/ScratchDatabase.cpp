/*
 * Creates a Firebird database file and detaches at once, so that each later attach() or run()
 * works through a connection of its own.
 */
#include "support/ScratchDatabase.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

namespace kestros::test {

fb::AttachOptions ScratchDatabase::options() {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = "masterkey";
    return o;
}

// dir_ is declared before path_, so the folder already exists when the path is built from it.
ScratchDatabase::ScratchDatabase(const std::string& fileName) : path_((dir_ / fileName).string()) {
    fb::Attachment::create(path_, options()).detach();
}

fb::Attachment ScratchDatabase::attach() const { return fb::Attachment::attach(path_, options()); }

void ScratchDatabase::run(const std::string& sql) const {
    fb::Attachment att = attach();
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

} // namespace kestros::test
