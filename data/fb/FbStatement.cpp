#include "data/fb/FbStatement.h"

#include "data/fb/FbDecodingThread.h"
#include "data/fb/FbMessages_p.h"
#include "data/fb/FbRowDecoder.h"

#include <ibase.h>

#include <optional>
#include <stdexcept>
#include <system_error>

namespace kestros::fb {
namespace {

// Below this many rows a fetch decodes on its own thread: starting another
// one would cost more than it saves.
constexpr std::size_t kRowsBeforeHandOff = 4096;

} // namespace

Statement Statement::prepare(const Attachment& attachment, const Transaction& transaction, const std::string& sql) {
    if (!attachment.isAttached() || !transaction.isActive())
        throw std::logic_error("comando preparado sem banco ou transação");
    Status st;
    Firebird::IStatement* stmt =
        attachment.get()->prepare(&st, transaction.get(), static_cast<unsigned>(sql.size()), sql.c_str(), 3,
                                  Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    return Statement(attachment.get(), stmt);
}

Statement::~Statement() {
    // A moved-from statement holds nothing to free.
    if (!stmt_)
        return;
    try {
        Status st;
        stmt_->free(&st); // releases the interface on success
        stmt_.releaseOwnership();
    } catch (...) {
        // A destructor must not throw; if the server could not free the statement, the local
        // interface is still released.
        stmt_.reset();
    }
}

unsigned Statement::type() const {
    Status st;
    return stmt_->getType(&st);
}

bool Statement::returnsRows() const {
    const unsigned kind = type();
    return kind == isc_info_sql_stmt_select || kind == isc_info_sql_stmt_select_for_upd;
}

unsigned Statement::placeholderCount() const {
    Status st;
    Ref<Firebird::IMessageMetadata> input(stmt_->getInputMetadata(&st));
    return input->getCount(&st);
}

void Statement::execute(const Transaction& transaction, const std::vector<BoundParam>& params) {
    Status st;
    InputMessage in(st, *stmt_.get(), *att_, *transaction.get(), params);
    Ref<Firebird::IMessageMetadata> outMeta(stmt_->getOutputMetadata(&st));
    // Procedures and RETURNING clauses may answer with one row; it is read and dropped.
    std::vector<unsigned char> outBuffer(outMeta->getMessageLength(&st));
    stmt_->execute(&st, transaction.get(), in.metadata(), in.buffer(), outMeta.get(), outBuffer.data());
}

TableData Statement::fetchAll(const Transaction& transaction, const std::vector<BoundParam>& params,
                              const RowProgress& progress) {
    Status st;
    InputMessage in(st, *stmt_.get(), *att_, *transaction.get(), params);
    RowDecoder decoder(st, *stmt_.get());
    std::vector<unsigned char> message(decoder.messageLength() + RowDecoder::kPackSlack);
    TableData data = decoder.emptyTable();
    // A result that goes on past its first rows is decoded on a second thread
    // from there on (blobs aside, which are read on this one's attachment).
    std::optional<DecodingThread> decoding;
    Ref<Firebird::IResultSet> cursor(
        stmt_->openCursor(&st, transaction.get(), in.metadata(), in.buffer(), decoder.metadata(), 0));
    std::size_t rows = 0;
    unsigned char* into = message.data();
    while (cursor->fetchNext(&st, into) == Firebird::IStatus::RESULT_OK) {
        if (decoding) {
            into = decoding->next();
        } else {
            decoder.appendRow(into, data, *att_, *transaction.get());
            if (data.rowCount == kRowsBeforeHandOff && !decoder.hasBlobs()) {
                try {
                    into = decoding.emplace(decoder, data).message();
                } catch (const std::system_error&) {
                    // No thread to be had: the rows are decoded here, as before.
                }
            }
        }
        if (++rows % kRowProgressStep == 0 && progress)
            progress(rows);
    }
    cursor->close(&st); // releases the interface on success
    cursor.releaseOwnership();
    if (decoding)
        decoding->finish();
    data.shrinkToFit();
    return data;
}

} // namespace kestros::fb
