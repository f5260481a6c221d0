#pragma once

#include "data/fb/FbAttachment.h"
#include "data/fb/FbStatus.h"
#include "schema/LedgerRow.h"

#include <cstddef>
#include <vector>

namespace kestros::demo {

// Inserts ledger rows with as little work per row as the client API allows:
// the statement is prepared once, its message layout read once, and every row
// is written straight into the message buffer. With more than one row per
// statement the rows travel in an EXECUTE BLOCK of that many inserts, which
// saves a call into the engine per row.
class LedgerBulkWriter {
public:
    LedgerBulkWriter(const fb::Attachment& attachment, Firebird::ITransaction* transaction,
                     unsigned rowsPerStatement);
    ~LedgerBulkWriter();
    LedgerBulkWriter(const LedgerBulkWriter&) = delete;
    LedgerBulkWriter& operator=(const LedgerBulkWriter&) = delete;

    // Queues one row; a full statement's worth is executed at once. The
    // transaction may change between calls, after a flush.
    void add(Firebird::ITransaction* transaction, LedgerRow row);
    // Executes whatever is queued.
    void flush(Firebird::ITransaction* transaction);

    std::size_t rowsWritten() const { return written_; }

private:
    struct Slot {
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
    };
    struct Prepared {
        fb::Ref<Firebird::IStatement> statement;
        fb::Ref<Firebird::IMessageMetadata> metadata;
        std::vector<Slot> slots; // 12 per row
        std::vector<unsigned char> buffer;
    };
    Prepared prepare(Firebird::ITransaction* transaction, unsigned rows);
    void writeRow(Prepared& p, unsigned rowIndex, const LedgerRow& row);
    void execute(Prepared& p, Firebird::ITransaction* transaction);
    static void release(Prepared& p) noexcept;

    Firebird::IAttachment* att_; // not owned
    Prepared full_;
    Prepared single_; // for the rows left over at a flush
    unsigned rowsPerStatement_;
    std::vector<LedgerRow> queued_;
    std::size_t written_ = 0;
};

} // namespace kestros::demo
