#pragma once

#include "data/fb/FbAttachment.h"
#include "data/fb/FbStatus.h"

namespace kestros::demo {

// A write transaction for loading many rows. It keeps no undo log
// (isc_tpb_no_auto_undo): a failed load is thrown away whole, so the engine
// need not remember how to take back each insert. Rolls back unless committed.
class BulkTransaction {
public:
    explicit BulkTransaction(const fb::Attachment& attachment);
    ~BulkTransaction();
    BulkTransaction(const BulkTransaction&) = delete;
    BulkTransaction& operator=(const BulkTransaction&) = delete;

    void commit();
    Firebird::ITransaction* get() const { return tra_.get(); }

private:
    fb::Ref<Firebird::ITransaction> tra_;
};

} // namespace kestros::demo
