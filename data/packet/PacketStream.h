#pragma once

#include "data/packet/PacketFormat.h"
#include "data/packet/PacketPieces.h"
#include "data/table/TableData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The streamed form of the result packet (version 2, docs/packet-format.md):
// the descriptors first, then the rows in blocks as they become known, each
// block laid out column by column like a whole packet, then the row count. A
// server can send the first rows of a large result while it still fetches the
// rest, and a reader can load each block as it arrives. A writer that fails
// half-way ends the stream with a report of its failure instead of the count.
namespace kestros::packet {

// Header and descriptors. Throws DataSetError where encode would.
std::string streamPrologue(const std::vector<FieldDef>& fields);

// Appends the pieces of one block holding every row of `block` (at least one
// row, columns in step with the prologue's fields). Views point into `block`,
// which must outlive them unchanged; NULL rows of fixed-width columns must hold
// zero bytes, as ColumnData::appendNull leaves them.
void appendBlockPieces(const TableData& block, std::vector<PacketPiece>& pieces);

// The record that ends a complete stream of `totalRows` rows.
std::string streamEnd(std::uint64_t totalRows);

// The record that ends a stream its writer could not finish; `report` says why
// (the web server puts its error page there).
std::string streamFailure(std::string_view report);

// Reads a stream piece by piece, in whatever pieces the bytes arrive, loading
// each block into one table as soon as the block is whole.
class StreamDecoder {
public:
    StreamDecoder() = default;
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Throws PacketError, with the offset counted from the stream's first byte,
    // at the first byte that breaks the form (a byte after the last record
    // included); the decoder is of no further use then.
    void feed(std::string_view bytes);

    // Whether the last record, the count or a failure report, has been read.
    bool ended() const { return step_ == Step::Ended; }
    // The writer's report, when the stream ended in one.
    const std::optional<std::string>& failure() const { return failure_; }
    // Bytes taken so far.
    std::uint64_t offset() const { return at_ + pending_.size(); }
    // Rows of the blocks loaded so far.
    std::size_t rowsSoFar() const { return table_.rowCount; }

    // The rows of a complete stream, with vectors of their exact sizes.
    // Throws PacketError when the stream stopped short or ended in a failure report.
    TableData finish();

private:
    enum class Step { Header, Descriptors, Tag, BlockLength, Block, Total, FailureLength, Failure, Ended };

    void take(std::string_view item);
    void expect(Step step, std::uint64_t bytes);
    void readBlock(std::string_view bytes);

    Step step_ = Step::Header;
    std::uint64_t need_ = format::kStreamHeaderBytes; // bytes of the item being gathered
    std::string pending_;    // an item that arrived in more than one piece
    std::uint64_t at_ = 0;   // stream offset of the item being gathered
    std::uint32_t columnCount_ = 0;
    std::uint32_t blockRows_ = 0;
    TableData table_;
    std::optional<std::string> failure_;
};

} // namespace kestros::packet
