// Feeds arbitrary replies to the module's reply handling, as they would come off
// the network. The first byte chooses the exchange (compressed or plain, query
// or not) and how the body is cut into pieces. Every reply must end as rows, a
// message for the user, nothing, or a ReplyError - never a crash, a hang or
// another error - and rows must be a table that writes back to a packet that
// reads as the same table.

#include "data/packet/ResultPacket.h"
#include "data/remote/ErrorPage.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "reply_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestros;
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const bool compressed = mode & 1;
    const bool query = mode & 2;
    const std::size_t piece = 1 + (mode >> 2) * 17;
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    // The extraction alone, on anything.
    (void)remote::extractServerMessage(body);

    remote::ReplyOutcome out;
    try {
        remote::ReplyReader reader(compressed, query, std::uint64_t{64} << 20);
        for (std::size_t at = 0; at < body.size(); at += piece)
            reader.feed(body.substr(at, piece), body.size());
        out = reader.finish();
    } catch (const remote::ReplyError&) {
        return 0;
    }
    if (out.kind == remote::ReplyOutcome::Kind::Rows) {
        if (!query)
            finding("rows loaded for a statement that is no query");
        const std::string again = packet::encode(out.rows);
        if (packet::encode(packet::decode(again)) != again)
            finding("loaded rows do not survive a packet round trip");
    } else if (out.kind == remote::ReplyOutcome::Kind::Nothing && query && !remote::isErrorPage(body)) {
        finding("a query's reply was neither loaded nor reported");
    }
    return 0;
}
