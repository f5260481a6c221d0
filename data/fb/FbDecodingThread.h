#pragma once

#include "data/fb/FbRowDecoder.h"
#include "data/table/TableData.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestros::fb {

// Decodes the rows of a large fetch on a thread of its own, so that the
// fetching thread does little besides the client library's work. Each fetched
// message is packed (only the bytes that hold values) into a ring of chunks;
// the decoding thread appends a whole chunk at a time to the table.
//
// Handing the messages themselves to the other thread costs more than the
// decoding saves: a message is as long as its widest texts allow, each fetch
// writes all of it, and every cache line of it the other core has read must
// be taken back before that write goes on. Packed rows are a fraction of
// that (about an eighth on the ledger), written front to back into lines asked
// for ahead of time.
//
// The table belongs to the decoding thread until finish() returns. Results
// with blobs cannot be decoded here (RowDecoder::hasBlobs).
class DecodingThread {
public:
    DecodingThread(const RowDecoder& decoder, TableData& table);
    // A hand-off left unfinished (the fetch failed) is abandoned: the thread
    // stops at its next chunk and is joined; the table is left half filled.
    ~DecodingThread();
    DecodingThread(const DecodingThread&) = delete;
    DecodingThread& operator=(const DecodingThread&) = delete;

    // Where the client library is to fetch the next message. Each call of
    // next() takes the message last fetched there and answers a new place:
    // messages are packed a few at a time, which keeps the packing's code and
    // state in the processor's nearest cache across the client library's work.
    // Throws what the decoding thread threw, if it did.
    unsigned char* message() { return messages_.get() + waiting_ * messageStride_; }
    unsigned char* next() {
        if (++waiting_ == kBatch)
            packWaiting();
        return message();
    }
    // Waits until every row added is in the table. Throws what the decoding
    // thread threw, if it did.
    void finish();

private:
    unsigned char* chunk(std::size_t n) { return ring_.get() + (n % kChunks) * chunkBytes_; }
    void packWaiting();
    void handOver();
    void decodeChunks();
    void rethrowIfFailed();

    // Enough chunks that a decoding thread made to wait by a busy machine
    // rarely holds the fetch up; small enough to stay out of the memory figures.
    static constexpr std::size_t kChunks = 16;
    static constexpr std::size_t kChunkBytes = 256 * 1024;
    static constexpr std::size_t kChunksPerWake = 4;
    // How far ahead of the rows being packed their cache lines are asked for:
    // a few dozen rows, time enough for the line to arrive.
    static constexpr std::size_t kPrefetchAhead = 4096;
    static constexpr std::size_t kBatch = 16; // messages packed in one go

    const RowDecoder& decoder_;
    TableData& table_;
    const std::size_t chunkBytes_;
    std::unique_ptr<unsigned char[]> ring_;
    std::vector<std::size_t> used_; // bytes of packed rows in each chunk of the ring

    // The fetching thread's own.
    std::size_t written_ = 0; // chunks handed over
    std::size_t fill_ = 0;    // bytes packed into the chunk being filled
    const std::size_t messageStride_;
    std::unique_ptr<unsigned char[]> messages_; // kBatch messages, with the slack packRow reads
    std::size_t waiting_ = 0;                   // messages fetched, not packed yet

    std::mutex mutex_;
    std::condition_variable handedOver_;
    std::condition_variable decoded_;
    std::size_t published_ = 0; // guarded: chunks the decoding thread may take
    std::size_t consumed_ = 0;  // guarded: chunks it has appended
    bool finished_ = false;     // guarded: no chunk will follow
    bool abandoned_ = false;    // guarded: stop now
    std::exception_ptr error_;  // guarded: what the decoding threw

    std::thread thread_;
};

} // namespace kestros::fb
