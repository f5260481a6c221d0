#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestros::webserver {

// A request the server answers itself, at once, before httplib sees it.
struct HeadRefusal {
    int status = 400;
    std::string message; // for the error page and the log; never request data
};

// How a request's body is framed, from its head.
struct RequestFraming {
    enum class Body { None, Length, Chunked };
    Body body = Body::None;
    std::uint64_t length = 0;     // for Body::Length
    bool expectsContinue = false; // "Expect: 100-continue"
};

// Limits of a request's head: httplib's own for one line, and the whole head
// well beyond what any client of ours sends.
inline constexpr std::size_t kMaxRequestLine = 8192;
inline constexpr std::size_t kMaxHeaderLine = 8192;
inline constexpr std::size_t kMaxHead = 32 * 1024;

// Gathers a request's head (the request line and the header lines up to the
// empty line) as its bytes arrive, and checks it before anything acts on it,
// so a request that must be refused is refused at once: an overlong request
// line (414) or head (431) as soon as it is too long, and - once complete -
// a malformed line, a Content-Length that is not one plain number, a body
// larger than the server takes (413, from the header alone), and any framing
// two readers could take differently (400): Content-Length beside
// Transfer-Encoding, a transfer coding other than chunked, a header name with
// blanks, a folded line, a line not ended by CRLF. Whatever httplib then
// parses, a proxy in front would have read the same way.
class RequestHeadReader {
public:
    explicit RequestHeadReader(std::uint64_t maxBody) : maxBody_(maxBody) {}

    enum class State { More, Complete, Refused };
    // Takes the next bytes; `used` tells how many belong to the head (the rest,
    // once Complete, are the body's or the next request's).
    State feed(std::string_view bytes, std::size_t& used);

    // Once Complete: the head as received, CRLF CRLF included.
    const std::string& head() const { return head_; }
    const RequestFraming& framing() const { return framing_; }
    // Once Refused.
    const HeadRefusal& refusal() const { return refusal_; }

private:
    State refuse(int status, std::string message);
    State check();

    std::uint64_t maxBody_;
    std::string head_;
    RequestFraming framing_;
    HeadRefusal refusal_;
    State state_ = State::More;
};

// Decodes a chunked request body as its bytes arrive, within the size the
// server takes: a chunk size that is no hexadecimal number, data not followed
// by CRLF or a malformed trailer is refused with 400, a body growing past the
// limit with 413, each as soon as it shows.
class ChunkedBodyReader {
public:
    explicit ChunkedBodyReader(std::uint64_t maxBody) : maxBody_(maxBody) {}

    enum class State { More, Complete, Refused };
    // Takes the next bytes; `used` tells how many belonged to the body.
    State feed(std::string_view bytes, std::size_t& used);

    const std::string& body() const { return body_; }
    const HeadRefusal& refusal() const { return refusal_; }

private:
    enum class Part { Size, Data, DataEnd, Trailer };
    State refuse(int status, std::string message);
    State sizeLine(std::string_view line);

    std::uint64_t maxBody_;
    std::string body_;
    std::string line_;
    std::uint64_t chunkLeft_ = 0;
    std::size_t trailerBytes_ = 0;
    Part part_ = Part::Size;
    HeadRefusal refusal_;
    State state_ = State::More;
};

// The head httplib is given for a chunked request once its body is decoded:
// the same lines without Transfer-Encoding and Expect (the server already
// asked for the body), and with the body's Content-Length.
std::string headWithLength(std::string_view head, std::size_t length);

} // namespace kestros::webserver
