/*
 * Checks the server's error page in both directions: telling it from other replies, cutting the
 * message out from between its markers, and building a page that reads back as the same message.
 * The extraction cases are written by hand and do not depend on buildErrorPage; the round trip
 * then ties builder and reader together.
 */
#include "data/remote/ErrorPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestros::remote {
namespace {

const std::string kOpen(kMessageOpen);
const std::string kClose(kMessageClose);

struct ExtractCase {
    const char* what;
    std::string reply;
    std::string message;
};

class Extraction : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(Extraction, FindsTheMessageBetweenTheMarkers) {
    EXPECT_EQ(extractServerMessage(GetParam().reply), GetParam().message) << GetParam().what;
}

// Entities are decoded once only: &amp;lt; becomes &lt; and must not go on to become <. A reply
// that lacks either marker gives an empty message, not a partial one.
INSTANTIATE_TEST_SUITE_P(
    Replies, Extraction,
    ::testing::Values(
        ExtractCase{"plain", "<TITLE>QNV.Net</TITLE>" + kOpen + "Table unknown" + kClose + "</BODY>", "Table unknown"},
        ExtractCase{"entities decoded", kOpen + "a &lt;b&gt; &amp; &amp;lt; &quot;" + kClose, "a <b> & &lt; &quot;"},
        ExtractCase{"first closing marker ends it", kOpen + "one" + kClose + "two" + kClose, "one"},
        ExtractCase{"first opening marker starts it", "x" + kOpen + "m" + kClose + kOpen + "n" + kClose, "m"},
        ExtractCase{"no closing marker", "<TITLE>QNV.Net</TITLE>" + kOpen + "cut short", ""},
        ExtractCase{"no opening marker", "<TITLE>QNV.Net</TITLE>oops" + kClose, ""},
        ExtractCase{"line breaks kept", kOpen + "a\r\n-b\r\n" + kClose, "a\r\n-b\r\n"}));

TEST(ErrorPage, RecognisedByItsExactTitle) {
    EXPECT_TRUE(isErrorPage("x<TITLE>QNV.Net</TITLE>y"));
    EXPECT_FALSE(isErrorPage("<title>QNV.Net</title>"));
    EXPECT_FALSE(isErrorPage("KSRP"));
}

// Whatever the message holds, the module reads back exactly what the server meant.
TEST(ErrorPage, AnyMessageSurvivesTheRoundTrip) {
    // kClose is the hardest message here: if it were written unescaped, extraction would stop at
    // it and return an empty text.
    const std::vector<std::string> messages = {"plain", "Table unknown\n-<A&B>", "&lt;already escaped&gt;", kClose,
                                               "Ação é ñ", ""};
    for (const std::string& message : messages) {
        const std::string page = buildErrorPage(message);
        EXPECT_TRUE(isErrorPage(page));
        EXPECT_EQ(extractServerMessage(page), message);
    }
}

} // namespace
} // namespace kestros::remote
