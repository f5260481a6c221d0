/*
 * Feeds input to zlib and collects the output in one fixed buffer that successive calls share; a
 * piece is handed on when the buffer is full, and finish() sends the rest. So write() can return
 * true with nothing handed on yet, and finish() must come last.
 */
#include "webserver/StreamDeflater.h"

#include <stdexcept>

namespace kestros::webserver {
namespace {

// Large enough that a piece costs one write among thousands of rows, small
// enough that the first rows leave early.
constexpr std::size_t kPieceBytes = 256 * 1024;

} // namespace

StreamDeflater::StreamDeflater(int level, std::function<bool(std::string_view)> out)
    : out_(std::move(out)), buffer_(kPieceBytes, '\0') {
    if (deflateInit(&z_, level) != Z_OK)
        throw std::runtime_error("o zlib não conseguiu começar a compactar");
    z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
    z_.avail_out = static_cast<uInt>(buffer_.size());
}

StreamDeflater::~StreamDeflater() { deflateEnd(&z_); }

bool StreamDeflater::run(std::string_view bytes, int flush) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z_.avail_in = static_cast<uInt>(bytes.size());
    // Ends when the input is used up and the buffer still has room. An exactly full buffer may
    // hide more output, so deflate() is asked again; when finishing with nothing left, used is
    // then 0 and no empty piece goes out.
    for (;;) {
        const int rc = deflate(&z_, flush);
        // Z_BUF_ERROR passes: it says that no progress was possible in this round.
        if (rc == Z_STREAM_ERROR)
            throw std::runtime_error("o zlib falhou ao compactar a resposta");
        const bool full = z_.avail_out == 0;
        const bool done = flush == Z_FINISH ? rc == Z_STREAM_END : z_.avail_in == 0;
        if (full || (done && flush == Z_FINISH)) {
            const std::size_t used = buffer_.size() - z_.avail_out;
            if (used > 0 && !out_(std::string_view(buffer_.data(), used)))
                return false;
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = static_cast<uInt>(buffer_.size());
        }
        if (done && !full)
            return true;
    }
}

bool StreamDeflater::write(std::string_view bytes) {
    // zlib counts in 32 bits.
    constexpr std::size_t kStep = 1u << 30;
    // A body of 2.5 GiB goes in as runs of 1, 1 and 0.5 GiB; an empty one does not call zlib.
    for (std::size_t at = 0; at < bytes.size(); at += kStep)
        if (!run(bytes.substr(at, kStep), Z_NO_FLUSH))
            return false;
    return true;
}

bool StreamDeflater::finish() { return run({}, Z_FINISH); }

} // namespace kestros::webserver
