#pragma once

#include "data/packet/PacketStream.h"
#include "data/table/TableData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestros::remote {

// What a reply to a remote statement comes to.
struct ReplyOutcome {
    enum class Kind {
        Nothing,  // a statement without rows, or nothing to load
        Rows,     // a result packet, in `rows`
        ErrorBox, // show `message` in an error box; nothing is loaded
    };
    Kind kind = Kind::Nothing;
    TableData rows;
    std::string message;
};

// Reads one reply as it arrives, piece by piece: a compressed reply is inflated
// while the rest is still on the way, and a packet in the streamed form (what
// qnv-webserver sends) is loaded block by block as its blocks come in.
//
// Compressed exchange (a query with "z=true"): the body is a zlib stream
// (RFC 1950) that inflates to a result packet. A body that is no zlib stream
// but the server's error page is taken as in a plain exchange, so a failed
// query shows the server's message whichever exchange was asked for; so is a
// streamed packet that ends in the server's failure report. Anything else
// that cannot be inflated or loaded throws ReplyError.
//
// A statement that is no query is never a compressed exchange, whatever
// `compressed` says.
//
// Plain exchange: the error page gives an ErrorBox with the server's message
// (a query's body that starts as a result packet is taken as one, even when
// its rows hold the page's title); otherwise a query's body is the result
// packet, and one that does not load gives an ErrorBox with the failure, two
// carriage returns and whatever server message the body holds. A streamed
// packet that ends in the server's failure report (the error page, sent after
// rows had gone out) gives an ErrorBox with its message. A statement without
// rows gives Nothing.
class ReplyReader {
public:
    // Inflated replies larger than maxInflated throw ReplyError instead of
    // taking all memory.
    static constexpr std::uint64_t kDefaultMaxInflated = std::uint64_t{4} << 30;

    ReplyReader(bool compressed, bool query, std::uint64_t maxInflated = kDefaultMaxInflated);
    ~ReplyReader();
    ReplyReader(const ReplyReader&) = delete;
    ReplyReader& operator=(const ReplyReader&) = delete;

    // sizeHint: the announced body length, 0 when unknown.
    void feed(std::string_view piece, std::uint64_t sizeHint = 0);

    ReplyOutcome finish();

    // Rows loaded so far from a packet in the streamed form; 0 for any other.
    std::size_t rowsSoFar() const { return stream_ ? stream_->rowsSoFar() : 0; }

private:
    class Inflater;
    void feedPlain(std::string_view piece, std::uint64_t sizeHint);
    void takeInflated(std::string_view bytes);
    ReplyOutcome plainOutcome(const std::string& text) const;
    ReplyOutcome plainStreamOutcome();
    ReplyOutcome compressedOutcome();

    bool compressed_;
    bool query_;
    std::uint64_t maxInflated_;
    std::string raw_; // plain body, or the first bytes of a compressed one until they are recognised
    bool decided_ = false;
    std::unique_ptr<Inflater> inflater_;
    std::string inflated_; // a compressed whole packet, or the first bytes until its form is known
    bool inflatedDecided_ = false;
    // A packet in the streamed form, and (plain exchange) the first fault found
    // in it; the bytes from there on are kept in raw_, for the server message.
    std::unique_ptr<packet::StreamDecoder> stream_;
    std::optional<std::string> streamFault_;
};

} // namespace kestros::remote
