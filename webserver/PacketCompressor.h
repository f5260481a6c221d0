#pragma once

#include "data/table/TableData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestros::webserver {

// Builds the zlib stream (RFC 1950) of a table's result packet while the table
// is still being filled: every column's values, text offsets and text bytes go
// through a deflate stream of their own as rows arrive, so by the time the last
// row is fetched almost all compressing is done. At the end the small parts
// (header, descriptors, NULL bitmaps, which depend on the final row count) are
// compressed and the streams, each ended on a byte boundary, are joined in
// packet order behind one zlib header, with one final block and the Adler-32 of
// the whole packet combined from the parts'. Any zlib reader sees one ordinary
// stream.
//
// Not thread-safe: update and finish run on one thread at a time.
class PacketCompressor {
public:
    // level: zlib's 1 (fastest) to 9 (smallest).
    explicit PacketCompressor(int level = 1);
    ~PacketCompressor();
    PacketCompressor(const PacketCompressor&) = delete;
    PacketCompressor& operator=(const PacketCompressor&) = delete;

    // Compresses what the table's columns gained since the last call. The
    // table's columns must only ever grow between calls.
    void update(const TableData& table);
    // The complete stream for the table as it is now; the compressor is spent.
    std::string finish(const TableData& table);

    // After finish: the stream's independent parts, for the reply header that
    // lets a client inflate them in parallel (see docs/webserver.md): each part
    // as "compressed/inflated" byte counts, comma-separated, in stream order.
    // Every part starts with a fresh deflate state and ends on a byte boundary;
    // together they are everything between the zlib header and the final block.
    const std::string& parts() const { return parts_; }

    std::uint64_t bytesIn() const { return bytesIn_; }

private:
    class Stream;
    struct ColumnStreams;
    int level_;
    std::vector<std::unique_ptr<ColumnStreams>> columns_;
    std::uint64_t bytesIn_ = 0;
    std::string parts_;
};

} // namespace kestros::webserver
