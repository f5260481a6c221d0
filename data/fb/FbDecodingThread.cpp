#include "data/fb/FbDecodingThread.h"

#include <algorithm>
#include <stdexcept>

namespace kestros::fb {

DecodingThread::DecodingThread(const RowDecoder& decoder, TableData& table)
    : decoder_(decoder), table_(table), chunkBytes_(std::max(kChunkBytes, 2 * decoder.maxPackedRowBytes())),
      ring_(std::make_unique_for_overwrite<unsigned char[]>(kChunks * chunkBytes_)),
      used_(kChunks), messageStride_((decoder.messageLength() + RowDecoder::kPackSlack + 63) / 64 * 64),
      messages_(std::make_unique_for_overwrite<unsigned char[]>(kBatch * messageStride_)) {
    if (decoder.hasBlobs())
        throw std::logic_error("linhas com blobs decodificadas fora da thread que as busca");
    thread_ = std::thread([this] { decodeChunks(); });
}

DecodingThread::~DecodingThread() {
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    handedOver_.notify_one();
    thread_.join();
}

namespace {

// Asks for a cache line to be made this core's own, ready to be written: the
// line may still be in the decoding thread's cache from the last round of the
// ring, and a store that has to wait for it stalls the fetching thread. On a
// processor without the instruction it is a no-op.
inline void prefetchForWriting(const unsigned char* p) {
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("prefetchw %0" : : "m"(*p));
#else
    __builtin_prefetch(p, 1);
#endif
}

} // namespace

void DecodingThread::packWaiting() {
    for (std::size_t m = 0; m < waiting_; ++m) {
        if (fill_ + decoder_.maxPackedRowBytes() > chunkBytes_)
            handOver();
        unsigned char* const at = chunk(written_) + fill_;
        fill_ += decoder_.packRow(messages_.get() + m * messageStride_, at);
        if (fill_ + kPrefetchAhead + 3 * 64 <= chunkBytes_) // the next chunk may be the thread's still
            for (std::size_t line = 0; line < 3; ++line)
                prefetchForWriting(at + kPrefetchAhead + line * 64);
    }
    waiting_ = 0;
}

void DecodingThread::rethrowIfFailed() {
    if (error_)
        std::rethrow_exception(error_);
}

void DecodingThread::handOver() {
    std::unique_lock lock(mutex_);
    rethrowIfFailed();
    used_[written_ % kChunks] = fill_;
    published_ = ++written_;
    fill_ = 0;
    // Waking a sleeping thread costs the waker several microseconds, so the
    // thread, which decodes faster than rows arrive, is woken for a few
    // chunks at a time.
    const auto nextIsFree = [&] { return written_ - consumed_ < kChunks || error_; };
    if (published_ - consumed_ >= kChunksPerWake || !nextIsFree())
        handedOver_.notify_one();
    // The next chunk is free once the thread has appended what it held.
    decoded_.wait(lock, nextIsFree);
    rethrowIfFailed();
}

void DecodingThread::finish() {
    packWaiting();
    {
        const std::lock_guard lock(mutex_);
        rethrowIfFailed();
        used_[written_ % kChunks] = fill_;
        published_ = ++written_;
        fill_ = 0;
        finished_ = true;
    }
    handedOver_.notify_one();
    thread_.join();
    rethrowIfFailed();
}

void DecodingThread::decodeChunks() {
    try {
        for (std::size_t next = 0;; ++next) {
            std::size_t bytes = 0;
            {
                std::unique_lock lock(mutex_);
                handedOver_.wait(lock, [&] { return published_ > next || finished_ || abandoned_; });
                if (abandoned_ || published_ <= next)
                    return;
                bytes = used_[next % kChunks];
            }
            const unsigned char* row = chunk(next);
            const unsigned char* const end = row + bytes;
            while (row < end)
                row = decoder_.appendPackedRow(row, table_);
            {
                const std::lock_guard lock(mutex_);
                consumed_ = next + 1;
            }
            decoded_.notify_one();
        }
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            error_ = std::current_exception();
        }
        decoded_.notify_one();
    }
}

} // namespace kestros::fb
