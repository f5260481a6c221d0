/*
 * Starts a snapshot write transaction that waits on lock conflicts and ends it once: commit()
 * gives up the handle, so the destructor then finds none and returns without a rollback.
 */
#include "schema/BulkTransaction.h"

#include <ibase.h>

namespace kestros::demo {

BulkTransaction::BulkTransaction(const fb::Attachment& attachment) {
    fb::Status st;
    Firebird::IXpbBuilder* tpb = fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    try {
        tpb->insertTag(&st, isc_tpb_concurrency);
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_wait);
        tpb->insertTag(&st, isc_tpb_no_auto_undo);
        tra_ = fb::Ref<Firebird::ITransaction>(
            attachment.get()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    } catch (...) {
        tpb->dispose();
        throw;
    }
    tpb->dispose();
}

BulkTransaction::~BulkTransaction() {
    if (!tra_)
        return;
    try {
        fb::Status st;
        tra_->rollback(&st); // releases the interface on success
        tra_.releaseOwnership();
    } catch (...) {
        tra_.reset();
    }
}

void BulkTransaction::commit() {
    fb::Status st;
    // If this throws, tra_ still holds the transaction and the destructor tries to roll it back;
    // hence ownership is given up only afterwards.
    tra_->commit(&st); // releases the interface on success
    tra_.releaseOwnership();
}

} // namespace kestros::demo
