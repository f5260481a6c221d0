// Feeds arbitrary bytes, as a client would send them, to the web server's
// reader of request heads and chunked bodies. The first byte says how the
// rest is cut into pieces. Whatever the pieces, the outcome is the same as for
// the bytes in one piece; a head taken is whole and within its limits, a body
// within the size limit; and the head httplib is given for a chunked request
// is taken again, with its length.

#include "webserver/RequestHead.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kestros::webserver;

constexpr std::uint64_t kMaxBody = 4096;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "request_head_fuzz: %s\n", what);
    std::abort();
}

struct Outcome {
    int state = 0; // 0 more, 1 head refused, 2 head taken, 3 body refused, 4 body taken
    int status = 0;
    std::string head;
    std::string body;
    RequestFraming::Body framing = RequestFraming::Body::None;
    std::uint64_t length = 0;
    std::size_t used = 0; // bytes of the input the request took
};

Outcome read(std::string_view input, std::size_t piece) {
    Outcome o;
    RequestHeadReader head(kMaxBody);
    ChunkedBodyReader body(kMaxBody);
    bool inBody = false;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        std::string_view bytes = input.substr(at, piece);
        std::size_t used = 0;
        if (!inBody) {
            const auto state = head.feed(bytes, used);
            o.used += used;
            if (state == RequestHeadReader::State::Refused) {
                o.state = 1;
                o.status = head.refusal().status;
                return o;
            }
            if (state == RequestHeadReader::State::More)
                continue;
            o.state = 2;
            o.head = head.head();
            o.framing = head.framing().body;
            o.length = head.framing().length;
            if (o.framing != RequestFraming::Body::Chunked)
                return o;
            inBody = true;
            bytes.remove_prefix(used);
        }
        const auto state = body.feed(bytes, used);
        o.used += used;
        if (state == ChunkedBodyReader::State::Refused) {
            o.state = 3;
            o.status = body.refusal().status;
            return o;
        }
        if (state == ChunkedBodyReader::State::Complete) {
            o.state = 4;
            o.body = body.body();
            return o;
        }
    }
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] == 0 ? 1 : data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const Outcome whole = read(input, input.size() + 1);
    const Outcome cut = read(input, piece);
    // (What a refused request took is of no account: its connection ends.)
    const bool taken = whole.state == 2 || whole.state == 4;
    if (whole.state != cut.state || whole.status != cut.status || whole.head != cut.head || whole.body != cut.body ||
        (taken && whole.used != cut.used))
        finding("the outcome depends on how the bytes were cut");
    if (whole.state >= 2) {
        if (whole.head.size() > kMaxHead || whole.head.size() < 4 ||
            whole.head.compare(whole.head.size() - 4, 4, "\r\n\r\n") != 0)
            finding("a head was taken that is not whole or too long");
        if (whole.framing == RequestFraming::Body::Length && whole.length > kMaxBody)
            finding("a body over the limit was announced and taken");
    }
    if (whole.state == 4) {
        if (whole.body.size() > kMaxBody)
            finding("a chunked body over the limit was taken");
        RequestHeadReader again(kMaxBody);
        std::size_t used = 0;
        const std::string rewritten = headWithLength(whole.head, whole.body.size());
        if (again.feed(rewritten, used) != RequestHeadReader::State::Complete ||
            again.framing().body != RequestFraming::Body::Length || again.framing().length != whole.body.size())
            finding("the head given to httplib for a chunked request is not taken with its length");
    }
    return 0;
}
