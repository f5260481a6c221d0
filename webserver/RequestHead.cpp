/*
 * Checks a request's head and decodes a chunked body as bytes arrive, in pieces of whatever size.
 * RequestHeadReader gathers bytes up to the empty line, then check settles how the body is framed;
 * ChunkedBodyReader takes a chunked body apart, and headWithLength rewrites a head to announce a
 * plain length instead. Both readers report through `used` how many bytes they took, so the caller
 * keeps the rest for what follows. Once a reader is complete or has refused, it takes nothing
 * more. Whatever would leave the body's length open to two readings is refused, not repaired.
 */
#include "webserver/RequestHead.h"

#include "data/table/Blanks.h"
#include "webserver/AsciiCase.h"

#include <algorithm>
#include <vector>

namespace kestros::webserver {
namespace {

constexpr std::size_t kMaxChunkSizeLine = 1024;
constexpr std::size_t kMaxTrailer = 8192;
// 18 decimal digits always fit in 64 bits; nothing we take is near that long.
constexpr std::size_t kMaxLengthDigits = 18;

// RFC 9110's token characters, of which header names are made.
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isControl(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control characters. They are let through, as is the tab.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

// The lines of a complete head, without their CRLF and without the empty last one.
std::vector<std::string_view> linesOf(std::string_view head) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = head.find("\r\n", at);
        // Two line ends in a row stop the search, so no line returned is empty and callers may use
        // front(). The lines are views into head, which must stay unchanged while they are in use.
        if (end == std::string_view::npos || end == at)
            return lines;
        lines.push_back(head.substr(at, end - at));
        at = end + 2;
    }
}

// A header line's name, or empty when the line is none.
std::string_view nameOf(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    const std::string_view name = line.substr(0, colon);
    // A blank is no token character, so "Host : x" has no name. A name found is the very start of
    // the line, which lets check find the value at name.size() + 1.
    return std::all_of(name.begin(), name.end(), isTokenChar) ? name : std::string_view{};
}

// Takes digits and nothing else: a sign, a blank or a list such as "5, 5" gives no number. "120"
// builds up as 1, 12, 120.
std::optional<std::uint64_t> decimal(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxLengthDigits)
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

std::optional<std::uint64_t> hexadecimal(std::string_view digits) {
    // 15 hexadecimal digits are 60 bits, so the value cannot overflow. "1A" gives 1, then 1 * 16 +
    // 10 = 26.
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : digits) {
        const char l = asciiLower(c);
        const int d = l >= '0' && l <= '9' ? l - '0' : l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
        if (d < 0)
            return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    return v;
}

} // namespace

// Returns the new state so that a caller can refuse and leave in one statement.
RequestHeadReader::State RequestHeadReader::refuse(int status, std::string message) {
    refusal_ = HeadRefusal{status, "O pedido foi recusado: " + std::move(message) + "."};
    return state_ = State::Refused;
}

RequestHeadReader::State RequestHeadReader::feed(std::string_view bytes, std::size_t& used) {
    used = 0;
    if (state_ != State::More)
        return state_;
    const std::size_t before = head_.size();
    // Never more than the head may hold (and a byte to tell it is too long).
    head_.append(bytes.substr(0, kMaxHead + 1 - std::min(before, kMaxHead)));
    std::size_t end = std::string::npos;
    // Only new bytes are scanned, but the look back goes into those kept from earlier calls, so a
    // CRLF split between two calls is still seen whole.
    for (std::size_t i = before; i < head_.size(); ++i) {
        const char c = head_[i];
        const char previous = i > 0 ? head_[i - 1] : '\0';
        if (c == '\0')
            return refuse(400, "o cabeçalho tem um byte nulo");
        if (c == '\n' && previous != '\r')
            return refuse(400, "uma linha do cabeçalho não termina em CRLF");
        if (previous == '\r' && c != '\n')
            return refuse(400, "o cabeçalho tem um CR fora do fim de uma linha");
        // The end is found even when the four bytes came in separate calls, as the comparison runs
        // on head_ and not on the new bytes.
        if (c == '\n' && i >= 3 && head_.compare(i - 3, 4, "\r\n\r\n") == 0) {
            end = i + 1;
            break;
        }
    }
    // Bytes after the end belong to the body or the next request and must not count towards the
    // head's limits.
    const std::size_t upto = end == std::string::npos ? head_.size() : end;
    const std::size_t firstLine = std::min(head_.find('\n'), upto);
    // The extra 1 is for the CR before the line feed. An unfinished line is measured too, by what
    // has come so far. This stands before the check of the whole head so that an overlong address
    // gets 414 and not 431.
    if (firstLine > kMaxRequestLine + 1)
        return refuse(414, "a linha do pedido (o endereço) passa de " + std::to_string(kMaxRequestLine) + " bytes");
    if (upto > kMaxHead)
        return refuse(431, "o cabeçalho passa de " + std::to_string(kMaxHead) + " bytes");
    if (end == std::string::npos) {
        // Measures the line still being received, so one that does not end is refused before it
        // fills the head. Lines already finished are measured in check. On an empty head upto - 1
        // would wrap, hence the test for 0.
        const std::size_t lastBreak = upto == 0 ? std::string::npos : head_.rfind('\n', upto - 1);
        const std::size_t lineStart = lastBreak == std::string::npos ? 0 : lastBreak + 1;
        if (upto - lineStart > kMaxHeaderLine + 1)
            return refuse(431, "uma linha do cabeçalho passa de " + std::to_string(kMaxHeaderLine) + " bytes");
        used = bytes.size();
        return State::More;
    }
    // Counts this call's bytes only: with 10 bytes held before and the head ending at 30, 20 were
    // used. The resize drops the others, which the caller still has.
    used = end - before;
    head_.resize(end);
    return check();
}

RequestHeadReader::State RequestHeadReader::check() {
    const std::vector<std::string_view> lines = linesOf(head_);
    if (lines.empty())
        return refuse(400, "não há linha de pedido");
    const std::string_view requestLine = lines.front();
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    // Exactly two spaces, with something before the first and between the two. An empty version
    // passes here and fails the comparison below.
    if (sp1 == 0 || sp2 == std::string_view::npos || sp2 == sp1 + 1 ||
        requestLine.find(' ', sp2 + 1) != std::string_view::npos)
        return refuse(400, "a linha do pedido não é método, endereço e versão");
    const std::string_view version = requestLine.substr(sp2 + 1);
    if (version != "HTTP/1.0" && version != "HTTP/1.1")
        return refuse(400, "a versão do HTTP não é 1.0 nem 1.1");

    // Headers are counted here and judged after the loop, so the outcome does not depend on the
    // order in which they came.
    std::size_t lengths = 0, codings = 0;
    std::optional<std::uint64_t> length;
    bool chunked = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.size() > kMaxHeaderLine)
            return refuse(431, "uma linha do cabeçalho passa de " + std::to_string(kMaxHeaderLine) + " bytes");
        // A line that starts with a blank continues the one before in old HTTP; readers that
        // differ on this would see different headers.
        if (line.front() == ' ' || line.front() == '\t')
            return refuse(400, "o cabeçalho tem uma linha dobrada");
        const std::string_view name = nameOf(line);
        if (name.empty())
            return refuse(400, "uma linha do cabeçalho não é nome, dois-pontos e valor");
        const std::string_view value = trimBlanks(line.substr(name.size() + 1));
        if (std::any_of(value.begin(), value.end(), isControl))
            return refuse(400, "um valor do cabeçalho tem caracteres de controle");
        if (equalsIgnoringAsciiCase(name, "Content-Length")) {
            ++lengths;
            length = decimal(value);
            if (!length)
                return refuse(400, "o Content-Length não é um número inteiro positivo");
        } else if (equalsIgnoringAsciiCase(name, "Transfer-Encoding")) {
            ++codings;
            chunked = equalsIgnoringAsciiCase(value, "chunked");
        } else if (equalsIgnoringAsciiCase(name, "Expect")) {
            framing_.expectsContinue = equalsIgnoringAsciiCase(value, "100-continue");
        }
    }
    if (lengths > 0 && codings > 0)
        return refuse(400, "o pedido traz Content-Length e Transfer-Encoding juntos");
    // Two lengths are refused even when they agree.
    if (lengths > 1)
        return refuse(400, "o pedido traz mais de um Content-Length");
    // A list such as "gzip, chunked" fails as well, since the whole value has to be "chunked".
    if (codings > 1 || (codings == 1 && !chunked))
        return refuse(400, "o servidor web só aceita a codificação de transferência chunked, uma vez");
    if (codings == 1 && version == "HTTP/1.0")
        return refuse(400, "HTTP/1.0 não tem codificação de transferência");
    // Refuses on the announced length, before any of the body has to be received.
    if (length && *length > maxBody_)
        return refuse(413, "o corpo anunciado (" + std::to_string(*length) + " bytes) é maior do que este servidor "
                           "web aceita (" + std::to_string(maxBody_) + " bytes)");
    // With neither header framing_.body keeps its initial value.
    if (chunked)
        framing_.body = RequestFraming::Body::Chunked;
    else if (length) {
        framing_.body = RequestFraming::Body::Length;
        framing_.length = *length;
    }
    return state_ = State::Complete;
}

ChunkedBodyReader::State ChunkedBodyReader::refuse(int status, std::string message) {
    refusal_ = HeadRefusal{status, "O pedido foi recusado: " + std::move(message) + "."};
    return state_ = State::Refused;
}

ChunkedBodyReader::State ChunkedBodyReader::sizeLine(std::string_view line) {
    // What follows a semicolon is a chunk extension and is ignored: "1A;x" announces 26 bytes.
    // Without a semicolon find gives npos and the whole line is taken.
    const std::string_view digits = line.substr(0, line.find(';'));
    const std::optional<std::uint64_t> size = hexadecimal(digits);
    if (!size)
        return refuse(400, "o tamanho de um pedaço do corpo não é um número hexadecimal");
    // The subtraction cannot wrap, as a chunk is let in only if it fits whole. With a limit of 100
    // and 90 bytes held, 10 more are taken and 11 refused, before any of the chunk's data is
    // stored.
    if (*size > maxBody_ - body_.size())
        return refuse(413, "o corpo é maior do que este servidor web aceita (" + std::to_string(maxBody_) + " bytes)");
    chunkLeft_ = *size;
    // A chunk of size 0 is the last one; only the trailer follows it.
    part_ = *size == 0 ? Part::Trailer : Part::Data;
    return state_;
}

// Goes round Size, Data and DataEnd for each chunk, then through Trailer to the end. Data is
// copied in blocks; the other parts are gathered in line_ byte by byte until a line feed, and all
// of this is kept between calls, so the input may be cut anywhere.
ChunkedBodyReader::State ChunkedBodyReader::feed(std::string_view bytes, std::size_t& used) {
    used = 0;
    while (used < bytes.size() && state_ == State::More) {
        if (part_ == Part::Data) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunkLeft_, bytes.size() - used));
            body_.append(bytes.substr(used, n));
            used += n;
            chunkLeft_ -= n;
            if (chunkLeft_ == 0)
                part_ = Part::DataEnd;
            continue;
        }
        const char c = bytes[used++];
        if (c != '\n') {
            line_ += c;
            // The limits include the CR. After a chunk's data only that CR may come before the
            // line feed, hence 1.
            const std::size_t limit = part_ == Part::Size    ? kMaxChunkSizeLine
                                      : part_ == Part::DataEnd ? 1
                                                               : kMaxHeaderLine;
            if (line_.size() > limit)
                return refuse(400, part_ == Part::DataEnd ? "os dados de um pedaço do corpo não terminam em CRLF"
                                                          : "uma linha do corpo em pedaços é longa demais");
            // Counts over all trailer lines together, because the limit on a single line does not
            // bound how many there are.
            if (part_ == Part::Trailer && ++trailerBytes_ > kMaxTrailer)
                return refuse(400, "o rodapé do corpo em pedaços é longo demais");
            continue;
        }
        if (line_.empty() || line_.back() != '\r')
            return refuse(400, "uma linha do corpo em pedaços não termina em CRLF");
        line_.pop_back();
        const std::string line = std::move(line_);
        // A string that was moved from has no specified content, so it is emptied before the next
        // line is gathered.
        line_.clear();
        switch (part_) {
        case Part::Size:
            // The result can be ignored: a refusal is already in state_, which ends the loop.
            sizeLine(line);
            break;
        case Part::DataEnd:
            if (!line.empty())
                return refuse(400, "os dados de um pedaço do corpo não terminam em CRLF");
            part_ = Part::Size;
            break;
        case Part::Trailer:
            // The empty line completes the body, and bytes after it stay with the caller. Trailer
            // fields are checked for their form and then dropped.
            if (line.empty())
                state_ = State::Complete;
            else if (nameOf(line).empty())
                return refuse(400, "uma linha do rodapé do corpo em pedaços não é nome e valor");
            break;
        case Part::Data:
            break;
        }
    }
    return state_;
}

// Gives a decoded chunked request a head that fits its body. For a head that check has passed as
// chunked, the length added here is the only one, as check refuses the two headers together.
std::string headWithLength(std::string_view head, std::size_t length) {
    std::string out;
    out.reserve(head.size() + 32);
    for (const std::string_view line : linesOf(head)) {
        const std::string_view name = nameOf(line);
        const bool dropped = equalsIgnoringAsciiCase(name, "Transfer-Encoding") || equalsIgnoringAsciiCase(name, "Expect");
        // The first line is kept whatever it looks like: out is empty only then, and it is the
        // request line, not a header.
        if (!out.empty() && dropped)
            continue;
        out.append(line).append("\r\n");
    }
    out += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
    return out;
}

} // namespace kestros::webserver
