/*
 * Wraps one Firebird transaction and ties it to a database that can be switched to multi-tier
 * mode. The public calls startTransaction() and commit() return early in that mode; baseStart()
 * and baseCommit() skip the mode check and throw when the state is wrong. Starting needs a
 * connected database, and the work on the attachment is passed through the database's
 * onAttachment().
 */
#include "data/tavik/TTavikIBTransaction.h"

#include "data/table/Errors.h"
#include "data/tavik/TTavikIBDatabase.h"

#include <utility>

namespace kestros {

TTavikIBTransaction::~TTavikIBTransaction() {
    rollbackIfOpen();
    if (database_)
        database_->unregisterTransaction(this);
}

void TTavikIBTransaction::setDefaultDatabase(TTavikIBDatabase* database) {
    if (database == database_)
        return;
    // An open transaction belongs to the old database's attachment, so it must be ended before the
    // switch.
    if (tra_.isActive())
        throw DataSetError("Não é possível trocar o banco de uma transação ativa");
    if (database_)
        database_->unregisterTransaction(this);
    database_ = database;
    if (database_)
        database_->registerTransaction(this);
}

bool TTavikIBTransaction::isMultiTier() const { return database_ && database_->isMultiTier(); }

bool TTavikIBTransaction::active() const { return !isMultiTier() && tra_.isActive(); }

void TTavikIBTransaction::setActive(bool value) {
    if (database_) {
        if (database_->isMultiTier())
            value = false;
        else if (!database_->connected())
            database_->setConnected(true);
    }
    if (value && !tra_.isActive())
        baseStart();
    else if (!value && tra_.isActive())
        onAttachment([this] { tra_.rollback(); });
}

void TTavikIBTransaction::startTransaction() {
    if (isMultiTier())
        return;
    baseStart();
}

void TTavikIBTransaction::commit() {
    if (isMultiTier())
        return;
    baseCommit();
}

void TTavikIBTransaction::rollback() {
    if (!tra_.isActive())
        throw DataSetError("A transação não está ativa");
    onAttachment([this] { tra_.rollback(); });
}

void TTavikIBTransaction::baseStart() {
    if (!database_)
        throw DataSetError("Banco de dados não atribuído");
    if (tra_.isActive())
        throw DataSetError("A transação está ativa");
    if (!database_->connected())
        throw DataSetError("Banco de dados não conectado");
    tra_ = database_->onAttachment([this] { return fb::Transaction::start(database_->attachment()); });
}

void TTavikIBTransaction::baseCommit() {
    if (!tra_.isActive())
        throw DataSetError("A transação não está ativa");
    onAttachment([this] { tra_.commit(); });
}

// Without a database the work runs directly, so commit and rollback still reach tra_ after
// databaseGone(). The template is defined here, so only code in this file can instantiate it.
template <typename Work>
void TTavikIBTransaction::onAttachment(Work&& work) {
    if (database_)
        database_->onAttachment(std::forward<Work>(work));
    else
        work();
}

void TTavikIBTransaction::rollbackIfOpen() noexcept {
    // Assigning an empty transaction rolls back the open one, quietly: when the
    // attachment is already broken the server drops the transaction with it.
    tra_ = fb::Transaction{};
}

} // namespace kestros
