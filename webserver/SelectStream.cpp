#include "webserver/SelectStream.h"

#include "data/packet/PacketStream.h"
#include "data/remote/ErrorPage.h"
#include "webserver/ConnectionLoss.h"

#include <vector>

namespace kestros::webserver {
namespace {

// Thrown through the fetch when the client stops taking bytes.
struct ClientGone {};

} // namespace

SelectStream::SelectStream(AttachmentPool::Lease lease, fb::Transaction transaction,
                           fb::Ref<Firebird::IStatement> statement)
    : lease_(std::move(lease)), transaction_(std::move(transaction)), statement_(std::move(statement)) {
    try {
        fetch_ = std::make_unique<BatchedFetch>(*lease_.attachment().get(), *transaction_.get(), *statement_.get());
    } catch (const DatabaseError& e) {
        if (connectionBroken(e))
            lease_.discard();
        throw;
    }
}

SelectStream::~SelectStream() = default;

void SelectStream::stream(const std::function<bool(std::string_view)>& write) {
    const auto send = [&](std::string_view bytes) {
        if (!bytes.empty() && !write(bytes))
            throw ClientGone{};
    };
    fb::RowDecoder& decoder = fetch_->decoder();
    TableData block = decoder.emptyTable();
    send(packet::streamPrologue(block.fields));
    std::vector<packet::PacketPiece> pieces;
    fetch_->run([&](const RowBatch& batch) {
        // One block per batch, its columns emptied but their memory kept.
        for (ColumnData& c : block.columns)
            c.truncate(0);
        block.rowCount = 0;
        for (std::size_t r = 0; r < batch.rows; ++r)
            decoder.appendRow(batch.row(r), block, fetch_->attachment(), fetch_->transaction());
        if (block.rowCount == 0)
            return;
        pieces.clear();
        packet::appendBlockPieces(block, pieces);
        for (const packet::PacketPiece& p : pieces)
            send(p.bytes());
        rows_ += block.rowCount;
    });
    transaction_.commit();
    send(packet::streamEnd(rows_));
}

std::string SelectStream::wholeBody() {
    std::string body;
    stream([&](std::string_view bytes) {
        body.append(bytes);
        return true;
    });
    outcome_ = "select";
    return body;
}

bool SelectStream::writeTo(const std::function<bool(std::string_view)>& write) {
    std::string failure;
    try {
        stream(write);
        return true;
    } catch (const ClientGone&) {
        outcome_ = "select, client gone after " + std::to_string(rows_) + " rows";
        return false;
    } catch (const DatabaseError& e) {
        if (connectionBroken(e))
            lease_.discard();
        outcome_ = "select, database error " + std::to_string(e.gdsCode()) + " after " + std::to_string(rows_) + " rows";
        failure = e.what();
    } catch (const std::exception& e) {
        outcome_ = "select, failed after " + std::to_string(rows_) + " rows";
        failure = e.what();
    }
    // The headers are gone, so the error page travels as the stream's last record.
    return write(packet::streamFailure(remote::buildErrorPage(failure)));
}

} // namespace kestros::webserver
