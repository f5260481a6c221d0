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
#include <functional>
#include <limits>

namespace kestros::remote {
namespace {

// RFC 1950: CM 8 (deflate), a window of at most 32 KiB, and a header whose
// 16-bit value is a multiple of 31.
bool looksLikeZlib(unsigned char cmf, unsigned char flg) {
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

constexpr std::size_t kVersionEnd = packet::format::kMagic.size() + sizeof(std::uint16_t);

// Whether `bytes` (at least kVersionEnd of them) open a packet in the streamed form.
bool opensStream(std::string_view bytes) {
    std::uint16_t version = 0;
    std::memcpy(&version, bytes.data() + packet::format::kMagic.size(), sizeof version);
    return bytes.starts_with(packet::format::kMagic) && version == packet::format::kStreamVersion;
}

constexpr const char* kNotZlib = "A resposta compactada do servidor de aplicação não é um fluxo zlib válido";
constexpr const char* kBytesAfterStream =
    "A resposta compactada do servidor de aplicação tem bytes depois do fim do fluxo zlib; nada foi carregado.";
constexpr const char* kNoPacket =
    "A resposta compactada do servidor de aplicação não traz um pacote de resultado válido: ";

std::string failureMessage(const std::string& report) {
    return isErrorPage(report) ? extractServerMessage(report) : report;
}

// The server went away or the connection closed in the middle of the rows. What
// came is not the answer, so none of it is loaded: a part of the ledger must
// never pass for the whole of it.
ReplyError stoppedShort(std::size_t rows) {
    return ReplyError("A resposta do servidor de aplicação parou antes do fim, depois de " + std::to_string(rows) +
                      (rows == 1 ? " linha" : " linhas") +
                      ": a conexão caiu ou o servidor parou no meio. Nada foi carregado; tente de novo.");
}

} // namespace

// Inflates as the compressed bytes come and hands the inflated ones on in
// pieces, so nothing but the packet itself ever holds them whole.
class ReplyReader::Inflater {
public:
    Inflater(std::uint64_t maxOut, std::function<void(std::string_view)> out)
        : maxOut_(maxOut), out_(std::move(out)), chunk_(256 * 1024, '\0') {
        if (inflateInit(&z_) != Z_OK)
            throw ReplyError("Não foi possível iniciar a descompressão (zlib) da resposta do servidor de aplicação.");
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    void feed(std::string_view in) {
        if (in.empty())
            return;
        if (ended_)
            throw ReplyError(kBytesAfterStream);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
        // A full chunk may leave inflated bytes inside zlib even when all input is taken.
        bool chunkFilled = false;
        while ((z_.avail_in > 0 || chunkFilled) && !ended_) {
            z_.next_out = reinterpret_cast<Bytef*>(chunk_.data());
            z_.avail_out = static_cast<uInt>(chunk_.size());
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const std::size_t produced = chunk_.size() - z_.avail_out;
            if (rc == Z_STREAM_END) {
                ended_ = true;
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                throw ReplyError(std::string(kNotZlib) + " (" +
                                 (z_.msg ? z_.msg : "zlib " + std::to_string(rc)) + ").");
            }
            total_ += produced;
            if (total_ > maxOut_)
                throw ReplyError("A resposta compactada do servidor de aplicação passa de " +
                                 std::to_string(maxOut_) + " bytes descompactada; nada foi carregado.");
            if (produced > 0)
                out_(std::string_view(chunk_.data(), produced));
            chunkFilled = z_.avail_out == 0;
        }
        if (z_.avail_in > 0)
            throw ReplyError(kBytesAfterStream);
    }

    void finish() const {
        if (!ended_)
            throw ReplyError("A resposta compactada do servidor de aplicação parou antes do fim: a conexão caiu ou o "
                             "servidor parou no meio. Nada foi carregado.");
    }

private:
    z_stream z_{};
    std::uint64_t maxOut_;
    std::function<void(std::string_view)> out_;
    std::string chunk_;
    std::uint64_t total_ = 0;
    bool ended_ = false;
};

ReplyReader::ReplyReader(bool compressed, bool query, std::uint64_t maxInflated)
    // Only queries are ever asked for compressed replies; anything else is read
    // as a plain reply, whose body matters only when it is the error page.
    : compressed_(compressed && query), query_(query), maxInflated_(maxInflated) {}

ReplyReader::~ReplyReader() = default;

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
    raw_.append(piece);
    if (raw_.size() < 2)
        return;
    decided_ = true;
    if (!looksLikeZlib(static_cast<unsigned char>(raw_[0]), static_cast<unsigned char>(raw_[1])))
        return; // kept whole: it may be the error page
    inflater_ = std::make_unique<Inflater>(maxInflated_, [this](std::string_view bytes) { takeInflated(bytes); });
    std::string first;
    first.swap(raw_);
    inflater_->feed(first);
}

void ReplyReader::takeInflated(std::string_view bytes) {
    if (stream_) {
        try {
            stream_->feed(bytes);
        } catch (const PacketError& e) {
            throw ReplyError(std::string(kNoPacket) + e.what());
        }
        return;
    }
    inflated_.append(bytes);
    if (inflatedDecided_ || inflated_.size() < kVersionEnd)
        return;
    inflatedDecided_ = true;
    if (opensStream(inflated_)) {
        stream_ = std::make_unique<packet::StreamDecoder>();
        std::string first;
        first.swap(inflated_);
        takeInflated(first);
    }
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
    if (decided_ || raw_.size() < kVersionEnd)
        return;
    decided_ = true;
    // A query's packet in the streamed form is loaded as it arrives; anything
    // else is read whole at the end.
    if (query_ && opensStream(raw_)) {
        stream_ = std::make_unique<packet::StreamDecoder>();
        std::string first;
        first.swap(raw_);
        feedPlain(first, 0);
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

ReplyOutcome ReplyReader::plainStreamOutcome() {
    ReplyOutcome out;
    out.kind = ReplyOutcome::Kind::ErrorBox;
    if (streamFault_) {
        out.message = *streamFault_ + "\r\r" + extractServerMessage(raw_);
        return out;
    }
    if (const auto& report = stream_->failure()) {
        out.message = failureMessage(*report);
        return out;
    }
    if (!stream_->ended())
        throw stoppedShort(stream_->rowsSoFar());
    out.rows = stream_->finish();
    out.kind = ReplyOutcome::Kind::Rows;
    return out;
}

ReplyOutcome ReplyReader::compressedOutcome() {
    if (!inflater_) {
        if (isErrorPage(raw_))
            return plainOutcome(raw_);
        if (raw_.empty())
            throw ReplyError("A resposta compactada do servidor de aplicação veio vazia, sem pacote de resultado.");
        throw ReplyError(std::string(kNotZlib) + ".");
    }
    inflater_->finish();
    ReplyOutcome out;
    try {
        if (stream_ && stream_->failure()) {
            out.kind = ReplyOutcome::Kind::ErrorBox;
            out.message = failureMessage(*stream_->failure());
            return out;
        }
        out.rows = stream_ ? stream_->finish() : packet::decode(inflated_);
    } catch (const DataSetError& e) {
        throw ReplyError(std::string(kNoPacket) + e.what());
    }
    out.kind = ReplyOutcome::Kind::Rows;
    return out;
}

ReplyOutcome ReplyReader::finish() {
    if (compressed_)
        return compressedOutcome();
    return stream_ ? plainStreamOutcome() : plainOutcome(raw_);
}

} // namespace kestros::remote
