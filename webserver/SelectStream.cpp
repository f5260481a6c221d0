#include "webserver/SelectStream.h"

#include "data/packet/PacketStream.h"
#include "data/remote/ErrorPage.h"
#include "webserver/ConnectionLoss.h"
#include "webserver/StreamDeflater.h"

#include <optional>
#include <vector>

namespace kestros::webserver {
namespace {

// Rows per block of the stream: blocks this long compress about as well as
// whole columns do, and the last one, which waits for the last row, is small.
constexpr std::size_t kBlockRows = 16384;

// Thrown through the fetch when the client stops taking bytes.
struct ClientGone {};

} // namespace

// The body on its way out, through the compressor when there is one. Small
// pieces (a block's row count, a section's flags) are gathered and leave with
// their neighbours, so the client is woken once per stretch, not per piece.
class SelectStream::Body {
public:
    Body(int level, std::function<bool(std::string_view)> write) : write_(std::move(write)) {
        if (level > 0)
            deflater_.emplace(level, write_);
        else
            gathered_.reserve(kGatherBytes);
    }
    void send(std::string_view bytes) {
        if (deflater_) {
            if (!bytes.empty() && !deflater_->write(bytes))
                throw ClientGone{};
            return;
        }
        if (gathered_.size() + bytes.size() <= kGatherBytes) {
            gathered_.append(bytes);
            return;
        }
        flush();
        if (bytes.size() < kGatherBytes / 2)
            gathered_.append(bytes);
        else if (!write_(bytes))
            throw ClientGone{};
    }
    void end() {
        flush();
        if (deflater_ && !deflater_->finish())
            throw ClientGone{};
    }

private:
    static constexpr std::size_t kGatherBytes = 256 * 1024;
    void flush() {
        if (!gathered_.empty() && !write_(gathered_))
            throw ClientGone{};
        gathered_.clear();
    }

    std::function<bool(std::string_view)> write_;
    std::optional<StreamDeflater> deflater_;
    std::string gathered_;
};

SelectStream::SelectStream(AttachmentPool::Lease lease, fb::Transaction transaction,
                           fb::Statement statement, int compressionLevel)
    : lease_(std::move(lease)), transaction_(std::move(transaction)), statement_(std::move(statement)),
      level_(compressionLevel), outcome_(compressionLevel > 0 ? "select, compactado, em fluxo" : "select, em fluxo") {
    try {
        fetch_ = std::make_unique<BatchedFetch>(*lease_.attachment().get(), *transaction_.get(), *statement_.get());
    } catch (const DatabaseError& e) {
        if (connectionBroken(e))
            lease_.discard();
        throw;
    }
}

SelectStream::~SelectStream() = default;

void SelectStream::stream(Body& body) {
    fb::RowDecoder& decoder = fetch_->decoder();
    TableData block = decoder.emptyTable();
    body.send(packet::streamPrologue(block.fields));
    std::vector<packet::PacketPiece> pieces;
    const auto sendBlock = [&] {
        pieces.clear();
        packet::appendBlockPieces(block, pieces);
        for (const packet::PacketPiece& p : pieces)
            body.send(p.bytes());
        rows_ += block.rowCount;
        // Emptied, but its memory kept for the next block.
        for (ColumnData& c : block.columns)
            c.truncate(0);
        block.rowCount = 0;
    };
    fetch_->run([&](const RowBatch& batch) {
        for (std::size_t r = 0; r < batch.rows; ++r)
            decoder.appendRow(batch.row(r), block, fetch_->attachment(), fetch_->transaction());
        if (block.rowCount >= kBlockRows)
            sendBlock();
    });
    if (block.rowCount > 0)
        sendBlock();
    transaction_.commit();
    body.send(packet::streamEnd(rows_));
}

std::string SelectStream::wholeBody() {
    std::string out;
    Body body(level_, [&out](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    stream(body);
    body.end();
    outcome_ = level_ > 0 ? "select, compactado" : "select";
    return out;
}

bool SelectStream::writeTo(const std::function<bool(std::string_view)>& write) {
    Body body(level_, write);
    std::string failure;
    try {
        stream(body);
        body.end();
        return true;
    } catch (const ClientGone&) {
        outcome_ = "select, cliente saiu depois de " + std::to_string(rows_) + " linhas";
        return false;
    } catch (const DatabaseError& e) {
        if (connectionBroken(e))
            lease_.discard();
        outcome_ = "select, erro do banco " + std::to_string(e.gdsCode()) + " depois de " + std::to_string(rows_) + " linhas";
        failure = e.what();
    } catch (const std::exception& e) {
        outcome_ = "select, falhou depois de " + std::to_string(rows_) + " linhas";
        failure = e.what();
    }
    // The headers are gone, so the error page travels as the stream's last record.
    try {
        body.send(packet::streamFailure(remote::buildErrorPage(failure)));
        body.end();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kestros::webserver
