#include "data/remote/ReplyReader.h"

#include "data/packet/PacketError.h"
#include "data/packet/PacketFormat.h"
#include "data/packet/ResultPacket.h"
#include "data/remote/ErrorPage.h"
#include "data/remote/RemoteErrors.h"
#include "data/table/Errors.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

namespace kestros::remote {
namespace {

// RFC 1950: CM 8 (deflate), a window of at most 32 KiB, and a header whose
// 16-bit value is a multiple of 31.
bool looksLikeZlib(unsigned char cmf, unsigned char flg) {
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

} // namespace

class ReplyReader::Inflater {
public:
    explicit Inflater(std::uint64_t maxOut) : maxOut_(maxOut) {
        if (inflateInit(&z_) != Z_OK)
            throw ReplyError("zlib could not be started");
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    void reserveFor(std::uint64_t compressedBytes) {
        // Column-wise packets shrink about four times; guess a little above.
        const std::uint64_t guess = std::min<std::uint64_t>(compressedBytes * 5, maxOut_);
        if (out_.capacity() < guess && guess < std::numeric_limits<std::size_t>::max())
            out_.reserve(static_cast<std::size_t>(guess));
    }

    void feed(std::string_view in) {
        if (in.empty())
            return;
        if (ended_)
            throw ReplyError("the web server's compressed reply has bytes after the end of its zlib stream");
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
        while (z_.avail_in > 0 && !ended_) {
            if (used_ == out_.size()) {
                const std::size_t grow = std::max<std::size_t>(out_.size(), 256 * 1024);
                if (out_.size() + grow > maxOut_)
                    throw ReplyError("the web server's compressed reply inflates to more than " +
                                     std::to_string(maxOut_) + " bytes");
                out_.resize(std::max(out_.capacity(), out_.size() + grow));
            }
            const std::size_t room = std::min<std::size_t>(out_.size() - used_, std::numeric_limits<uInt>::max());
            z_.next_out = reinterpret_cast<Bytef*>(out_.data() + used_);
            z_.avail_out = static_cast<uInt>(room);
            const int rc = inflate(&z_, Z_NO_FLUSH);
            used_ += room - z_.avail_out;
            if (rc == Z_STREAM_END) {
                ended_ = true;
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                throw ReplyError(std::string("the web server's compressed reply is not a valid zlib stream (") +
                                 (z_.msg ? z_.msg : "zlib error " + std::to_string(rc)) + ")");
            }
        }
        if (z_.avail_in > 0)
            throw ReplyError("the web server's compressed reply has bytes after the end of its zlib stream");
    }

    std::string finish() {
        if (!ended_)
            throw ReplyError("the web server's compressed reply ends before its zlib stream does");
        out_.resize(used_);
        return std::move(out_);
    }

private:
    z_stream z_{};
    std::uint64_t maxOut_;
    std::string out_;
    std::size_t used_ = 0;
    bool ended_ = false;
};

ReplyReader::ReplyReader(bool compressed, bool query, std::uint64_t maxInflated)
    // Only queries are ever asked for compressed replies; anything else is read
    // as a plain reply, whose body matters only when it is the error page.
    : compressed_(compressed && query), query_(query), maxInflated_(maxInflated) {}

ReplyReader::~ReplyReader() = default;

void ReplyReader::startInflating() {
    inflater_ = std::make_unique<Inflater>(maxInflated_);
    decided_ = true;
}

void ReplyReader::setZlibParts(std::string_view header) {
    if (auto parts = parseZlibParts(header))
        parts_ = std::move(*parts);
}

void ReplyReader::feedPlain(std::string_view piece, std::uint64_t sizeHint) {
    if (stream_) {
        if (streamFault_) {
            raw_.append(piece);
            return;
        }
        const std::uint64_t pieceStart = stream_->offset();
        try {
            stream_->feed(piece);
        } catch (const PacketError& e) {
            // What follows the fault may be a server message; what came before were rows.
            streamFault_ = e.what();
            const std::uint64_t from = e.offset() > pieceStart ? e.offset() - pieceStart : 0;
            raw_.assign(piece.substr(static_cast<std::size_t>(std::min<std::uint64_t>(from, piece.size()))));
        }
        return;
    }
    if (raw_.empty() && sizeHint > raw_.capacity() && sizeHint < std::numeric_limits<std::size_t>::max())
        raw_.reserve(static_cast<std::size_t>(sizeHint));
    raw_.append(piece);
    if (decided_ || raw_.size() < packet::format::kMagic.size() + 2)
        return;
    decided_ = true;
    // A query's packet in the streamed form is loaded as it arrives; anything
    // else is read whole at the end.
    std::uint16_t version = 0;
    std::memcpy(&version, raw_.data() + packet::format::kMagic.size(), sizeof version);
    if (query_ && std::string_view(raw_).starts_with(packet::format::kMagic) &&
        version == packet::format::kStreamVersion) {
        stream_ = std::make_unique<packet::StreamDecoder>();
        std::string first;
        first.swap(raw_);
        feedPlain(first, 0);
    }
}

void ReplyReader::feed(std::string_view piece, std::uint64_t sizeHint) {
    if (!compressed_) {
        feedPlain(piece, sizeHint);
        return;
    }
    if (decided_) {
        if (inflater_)
            inflater_->feed(piece);
        else
            raw_.append(piece);
        return;
    }
    if (raw_.empty() && !parts_.empty() && sizeHint > raw_.capacity() &&
        sizeHint < std::numeric_limits<std::size_t>::max())
        raw_.reserve(static_cast<std::size_t>(sizeHint));
    raw_.append(piece);
    if (raw_.size() < 2)
        return;
    if (looksLikeZlib(static_cast<unsigned char>(raw_[0]), static_cast<unsigned char>(raw_[1]))) {
        if (!parts_.empty()) {
            decided_ = true; // kept whole, inflated in parts at the end
            return;
        }
        startInflating();
        inflater_->reserveFor(sizeHint);
        std::string first;
        first.swap(raw_);
        inflater_->feed(first);
    } else {
        decided_ = true; // kept whole: it may be the error page
    }
}

ReplyOutcome ReplyReader::plainOutcome(const std::string& text) const {
    ReplyOutcome out;
    // A result packet is never the error page, whatever its rows say: a text
    // column holding the page's title must not turn rows into an error box.
    const bool packetFirst = query_ && std::string_view(text).starts_with(packet::format::kMagic);
    if (!packetFirst && isErrorPage(text)) {
        out.kind = ReplyOutcome::Kind::ErrorBox;
        out.message = extractServerMessage(text);
        return out;
    }
    if (!query_)
        return out;
    try {
        out.rows = packet::decode(text);
        out.kind = ReplyOutcome::Kind::Rows;
    } catch (const DataSetError& e) {
        out.kind = ReplyOutcome::Kind::ErrorBox;
        out.message = std::string(e.what()) + "\r\r" + extractServerMessage(text);
    }
    return out;
}

ReplyOutcome ReplyReader::streamOutcome() {
    ReplyOutcome out;
    out.kind = ReplyOutcome::Kind::ErrorBox;
    if (streamFault_) {
        out.message = *streamFault_ + "\r\r" + extractServerMessage(raw_);
        return out;
    }
    if (const auto& report = stream_->failure()) {
        out.message = isErrorPage(*report) ? extractServerMessage(*report) : *report;
        return out;
    }
    try {
        out.rows = stream_->finish();
        out.kind = ReplyOutcome::Kind::Rows;
    } catch (const PacketError& e) {
        // The reply stopped short: the server went away or the connection broke.
        out.message = std::string(e.what()) + "\r\r";
    }
    return out;
}

ReplyOutcome ReplyReader::finish() {
    if (!compressed_)
        return stream_ ? streamOutcome() : plainOutcome(raw_);

    inflatedInParts_ = false;
    if (!inflater_ && !parts_.empty() && raw_.size() >= 2 &&
        looksLikeZlib(static_cast<unsigned char>(raw_[0]), static_cast<unsigned char>(raw_[1]))) {
        const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        if (auto bytes = inflateParts(raw_, parts_, maxInflated_, threads)) {
            inflatedInParts_ = true;
            return loadCompressed(bytes->view());
        }
        // Not as announced: the ordinary way says what is wrong, if anything.
        startInflating();
        inflater_->feed(raw_);
    }
    if (!inflater_) {
        if (isErrorPage(raw_))
            return plainOutcome(raw_);
        if (raw_.empty())
            throw ReplyError("the web server's compressed reply is empty: it holds no result packet");
        throw ReplyError("the web server's compressed reply is not a valid zlib stream (incorrect header check)");
    }
    return loadCompressed(inflater_->finish());
}

ReplyOutcome ReplyReader::loadCompressed(std::string_view packetBytes) const {
    ReplyOutcome out;
    try {
        out.rows = packet::decode(packetBytes);
    } catch (const DataSetError& e) {
        throw ReplyError(std::string("the web server's compressed reply holds no valid result packet: ") + e.what());
    }
    out.kind = ReplyOutcome::Kind::Rows;
    return out;
}

} // namespace kestros::remote
