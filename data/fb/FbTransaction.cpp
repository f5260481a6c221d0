#include "data/fb/FbTransaction.h"

#include <stdexcept>

namespace kestros::fb {

Transaction Transaction::start(const Attachment& attachment) {
    if (!attachment.isAttached())
        throw std::logic_error("transação iniciada num banco desconectado");
    Status st;
    // An empty parameter block is Firebird's default: concurrency, wait, read-write.
    return Transaction(attachment.get()->startTransaction(&st, 0, nullptr));
}

Transaction& Transaction::operator=(Transaction&& o) noexcept {
    if (this != &o) {
        rollbackQuietly();
        tra_ = std::move(o.tra_);
    }
    return *this;
}

Transaction::~Transaction() { rollbackQuietly(); }

void Transaction::commit() {
    if (!tra_)
        throw std::logic_error("confirmação sem transação aberta");
    Status st;
    tra_->commit(&st); // releases the interface on success
    tra_.releaseOwnership();
}

void Transaction::rollback() {
    if (!tra_)
        return;
    Status st;
    tra_->rollback(&st);
    tra_.releaseOwnership();
}

void Transaction::rollbackQuietly() noexcept {
    try {
        rollback();
    } catch (...) {
        // The connection is gone with its transaction; nothing left to undo.
        tra_.reset();
    }
}

} // namespace kestros::fb
