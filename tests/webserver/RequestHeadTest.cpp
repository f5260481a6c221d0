#include "webserver/RequestHead.h"

#include <gtest/gtest.h>

#include <string>

namespace kestros::webserver {
namespace {

const std::string kHead = "POST /iqnvwebserver.dll/sql HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: Chunked\r\n"
                          "Expect: 100-continue\r\n\r\n";
const std::string kBody = "5;ext=\"a b\"\r\nhello\r\n00007\r\n, world\r\n0\r\nX-Rodape: 1\r\n\r\n";
const std::string kNext = "POST /x HTTP/1.1\r\n";

// Bytes come as the network cuts them: a head and a chunked body read the same
// whatever the pieces, and what follows them is left for the next request.
TEST(RequestHead, ReadsTheSameWhereverTheBytesAreCut) {
    const std::string all = kHead + kBody + kNext;
    for (std::size_t piece = 1; piece <= all.size(); ++piece) {
        RequestHeadReader head(1000);
        ChunkedBodyReader body(1000);
        std::string left;
        bool inBody = false, done = false;
        for (std::size_t at = 0; at < all.size(); at += piece) {
            std::string_view bytes = std::string_view(all).substr(at, piece);
            std::size_t used = 0;
            if (done) {
                left.append(bytes);
                continue;
            }
            if (!inBody) {
                const auto state = head.feed(bytes, used);
                ASSERT_NE(state, RequestHeadReader::State::Refused) << piece << " " << head.refusal().message;
                if (state == RequestHeadReader::State::More)
                    continue;
                inBody = true;
                bytes.remove_prefix(used);
            }
            const auto state = body.feed(bytes, used);
            ASSERT_NE(state, ChunkedBodyReader::State::Refused) << piece << " " << body.refusal().message;
            if (state == ChunkedBodyReader::State::Complete) {
                done = true;
                left.append(bytes.substr(used));
            }
        }
        ASSERT_TRUE(done) << piece;
        EXPECT_EQ(head.head(), kHead);
        EXPECT_EQ(head.framing().body, RequestFraming::Body::Chunked);
        EXPECT_TRUE(head.framing().expectsContinue);
        EXPECT_EQ(body.body(), "hello, world");
        EXPECT_EQ(left, kNext) << piece;
    }
}

TEST(RequestHead, WhatHttplibIsGivenHasTheLengthInsteadOfTheCoding) {
    EXPECT_EQ(headWithLength(kHead, 12),
              "POST /iqnvwebserver.dll/sql HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 12\r\n\r\n");
}

struct HeadCase {
    const char* name;
    std::string head;
    RequestHeadReader::State state;
    int status; // when refused
};

void PrintTo(const HeadCase& c, std::ostream* out) { *out << c.name; }

class Heads : public ::testing::TestWithParam<HeadCase> {};

TEST_P(Heads, AreTakenOrRefusedAsSoonAsTheyShow) {
    RequestHeadReader reader(1000);
    std::size_t used = 0;
    EXPECT_EQ(reader.feed(GetParam().head, used), GetParam().state) << reader.refusal().message;
    if (GetParam().state == RequestHeadReader::State::Refused) {
        EXPECT_EQ(reader.refusal().status, GetParam().status) << reader.refusal().message;
    }
}

const std::string kPost = "POST /a HTTP/1.0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Heads,
    ::testing::Values(
        HeadCase{"Plain", kPost + "Content-Length: 0012\r\n\r\n", RequestHeadReader::State::Complete, 0},
        HeadCase{"NoBody", "GET /a HTTP/1.1\r\n\r\n", RequestHeadReader::State::Complete, 0},
        HeadCase{"NotYetWhole", kPost + "Content-Len", RequestHeadReader::State::More, 0},
        HeadCase{"LimitExactly", kPost + "Content-Length: 1000\r\n\r\n", RequestHeadReader::State::Complete, 0},
        HeadCase{"PastTheLimit", kPost + "Content-Length: 1001\r\n\r\n", RequestHeadReader::State::Refused, 413},
        HeadCase{"LengthWithSign", kPost + "Content-Length: +5\r\n\r\n", RequestHeadReader::State::Refused, 400},
        HeadCase{"LengthList", kPost + "Content-Length: 5, 5\r\n\r\n", RequestHeadReader::State::Refused, 400},
        HeadCase{"EmptyLength", kPost + "Content-Length:\r\n\r\n", RequestHeadReader::State::Refused, 400},
        HeadCase{"Http2", "POST /a HTTP/2.0\r\n\r\n", RequestHeadReader::State::Refused, 400},
        HeadCase{"TwoSpaces", "POST  /a HTTP/1.0\r\n\r\n", RequestHeadReader::State::Refused, 400},
        HeadCase{"NulByte", kPost + std::string("X: a\0b", 6), RequestHeadReader::State::Refused, 400},
        HeadCase{"LoneCarriageReturn", kPost + "X: a\rb", RequestHeadReader::State::Refused, 400},
        HeadCase{"ControlInValue", kPost + "X: a\x01" "b\r\n\r\n", RequestHeadReader::State::Refused, 400},
        HeadCase{"NoColon", kPost + "Content-Length 5\r\n\r\n", RequestHeadReader::State::Refused, 400},
        HeadCase{"LongLineStillComing", "POST /" + std::string(9000, 'a'), RequestHeadReader::State::Refused, 414},
        HeadCase{"HeadTooLarge", kPost + [] {
                     std::string many;
                     for (int i = 0; i < 40; ++i)
                         many += "X-" + std::to_string(i) + ": " + std::string(1000, 'v') + "\r\n";
                     return many;
                 }(),
                 RequestHeadReader::State::Refused, 431}),
    [](const ::testing::TestParamInfo<HeadCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace kestros::webserver
