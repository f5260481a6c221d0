// The hostile-input sweep (tests/support/HostileInput.h) over what a remote
// statement carries: the database name, user, password and a text parameter
// written into the statement. Each value reaches the web server exactly as
// given (the statement with the value quoted and its quotes doubled), or is
// refused before anything is sent because the form would change it.

#include "support/HostileInput.h"
#include "support/MessageRecorder.h"
#include "tests/remote/RecordingServer.h"
#include "tests/remote/SampleTable.h"

#include "data/packet/ResultPacket.h"
#include "data/remote/FormDecoding.h"
#include "data/remote/RemoteErrors.h"
#include "data/tavik/TQNVAppDataSet.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

using test::HostileText;

// The text value as it must stand in the statement: O'Brien becomes 'O''Brien'. It is worked out
// apart from the module's own quoting, so a mistake there shows up as a difference.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// The name is the form field looked up in the decoded body; put stores the value where the data
// set takes that field from.
struct Field {
    const char* name;
    void (*put)(TQNVAppDataSet&, const std::string&);
};

class HostileFields : public ::testing::TestWithParam<HostileText> {};

TEST_P(HostileFields, TravelExactlyOrAreRefusedBeforeAnythingIsSent) {
    const HostileText& hostile = GetParam();
    // The expected outcome is settled from the text alone, and the same for all four fields: a NUL
    // or a character without a Windows-1252 byte must be refused.
    const bool travels = !hostile.hasNul && hostile.fitsWindows1252;
    for (const Field& field : {Field{"db", [](TQNVAppDataSet& d, const std::string& v) { d.settings().dataBaseName = v; }},
                               Field{"u", [](TQNVAppDataSet& d, const std::string& v) { d.settings().user = v; }},
                               Field{"p", [](TQNVAppDataSet& d, const std::string& v) { d.settings().password = v; }},
                               Field{"q", [](TQNVAppDataSet& d, const std::string& v) {
                                         d.params().add(Param("nome"));
                                         d.params().paramByName("nome").setAsString(v);
                                     }}}) {
        // A new server and data set for each field keep the request counts below at exactly one or
        // none, and keep an earlier hostile value out of the next field's request.
        test::RecordingServer server;
        server.respondWith(test::RecordingServer::reply(200, packet::encode(test::sampleTable())));
        test::MessageRecorder messages;
        TQNVAppDataSet ds;
        ds.settings().url = server.url();
        field.put(ds, hostile.bytes);
        const std::string statement = "select * from contas where nome = :nome";
        try {
            ds.remoteStatement(statement, false);
            EXPECT_TRUE(travels) << field.name << " was sent changed";
        } catch (const remote::HttpError& e) {
            EXPECT_FALSE(travels) << field.name << ": " << e.what();
            EXPECT_EQ(e.kind(), remote::HttpError::Kind::Refused) << e.what();
            // A text with both faults must be reported for its NUL, because hasNul decides first
            // which words are expected.
            EXPECT_NE(std::string(e.what()).find(hostile.hasNul ? "caractere nulo" : "Windows-1252"),
                      std::string::npos)
                << e.what();
            EXPECT_TRUE(server.requests().empty()) << "a refused value was sent";
            continue;
        }
        // This has to be an ASSERT: it leaves the test before requests()[0] is read from an empty
        // list.
        ASSERT_EQ(server.requests().size(), 1u) << field.name;
        const remote::FormFields got = remote::formDecode(server.requests()[0].body);
        // The "<missing>" text tells a field that was not sent from one that was sent empty.
        const auto value = [&](const char* name) {
            for (const auto& [n, v] : got)
                if (n == name)
                    return v;
            return std::string("<missing>");
        };
        // The q field carries the whole statement with the value quoted inside it, while the other
        // fields carry the bare value.
        if (std::string_view(field.name) == "q")
            EXPECT_EQ(value("q"), "select * from contas where nome = " + quoted(hostile.bytes));
        else
            EXPECT_EQ(value(field.name), hostile.bytes) << field.name;
        EXPECT_TRUE(ds.isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileFields, ::testing::ValuesIn(test::hostileTexts()), test::hostileTextName);

} // namespace
} // namespace kestros
