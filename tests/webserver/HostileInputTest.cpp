/*
 * Posts forms over raw HTTP to a web server started by the fixture and compares its replies with
 * what the database holds. Requests go through post, or through sql, which first builds a form
 * with valid credentials; replies come back as an Answer, or as a table through rows. The server
 * and the database sit in static members, so tests of one suite share them and see each other's
 * rows. After each test the canary is read through the database object and not through the web
 * server, so the check doesn't depend on the code being tested.
 */
#include "tests/webserver/RawHttp.h"
#include "tests/webserver/ServerDatabase.h"

#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "data/remote/ReplyReader.h"
#include "support/FirebirdServer.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace kestros {
namespace {

using test::bodyOf;
using test::formPost;
using test::rawExchange;
using test::statusOf;

// What a client can put into the web server's fields - the statement and the
// credentials - with quotes, comment markers, ";", NUL, overlong texts and
// the edges of Windows-1252: each value is stored and found exactly as sent,
// or refused with a message saying why, and no statement but the one sent
// ever runs. A canary table shows anything else that ran.
class HostileInput : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and the derived fixtures inherit it, so each suite
    // fills the same static pointers with a new database and server. Port 0 lets the system pick a
    // free port, which is why the tests must use the one start returns.
    static void SetUpTestSuite() {
        db = new test::ServerDatabase("hostile");
        db->run("create table eco (id integer, texto varchar(8000))");
        db->run("create table canario (id integer)");
        db->run("insert into canario values (7)");
        webserver::ServerConfig config;
        config.port = 0;
        server = new webserver::WebServer(config, &log);
        port = server->start();
    }
    static void TearDownTestSuite() {
        delete server;
        delete db;
    }
    // Count and minimum together pin the table to its one row: a delete changes the count to 0, an
    // extra row makes it 2, and an update of the id changes the minimum.
    void TearDown() override {
        const TableData canary = db->fetch("select count(*), min(id) from canario");
        EXPECT_EQ(canary.value(0, 0).asInt64(), 1);
        EXPECT_EQ(canary.value(0, 1).asInt64(), 7);
    }

    struct Answer {
        int status;
        std::string body;
        // Stays empty for any reply that isn't an error page, so the tests also use it to tell
        // success from failure.
        std::string message; // the error page's, when it is one
    };
    static Answer post(const std::string& path, const std::string& formBody) {
        const std::string reply = rawExchange(port, formPost("/iqnvwebserver.dll/" + path, formBody), 30000);
        Answer a{statusOf(reply), bodyOf(reply), ""};
        if (remote::isErrorPage(a.body))
            a.message = remote::extractServerMessage(a.body);
        return a;
    }
    // formEncode escapes the values, so an "&" or "=" inside one can't start another field. With z
    // at "false" the reply comes uncompressed, which is what the reader in rows is set up for.
    static std::string sqlBody(const std::string& sql, const std::string& user = "SYSDBA",
                               const std::string& password = test::FirebirdServer::sysdbaPassword()) {
        return remote::formEncode({{"z", "false"}, {"db", db->connectionString()}, {"u", user}, {"p", password},
                                   {"q", sql}});
    }
    static Answer sql(const std::string& statement) { return post("sql", sqlBody(statement)); }
    // The rows of a query, read as the module reads them.
    static TableData rows(const std::string& statement) {
        const Answer a = sql(statement);
        remote::ReplyReader reader(false, true);
        reader.feed(a.body);
        remote::ReplyOutcome out = reader.finish();
        // A function that returns a value can't use ASSERT, so after a failure here the caller
        // still receives whatever rows the outcome has.
        EXPECT_EQ(out.kind, remote::ReplyOutcome::Kind::Rows) << statement << ": " << out.message;
        return std::move(out.rows);
    }
    // Doubling the quote is the only escape a Firebird literal needs: O'Brien becomes 'O''Brien'.
    // Backslashes, semicolons and comment markers have no special meaning between the quotes and
    // pass unchanged.
    static std::string literal(const std::string& text) {
        std::string out = "'";
        for (const char c : text)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }

    static test::ServerDatabase* db;
    static webserver::WebServer* server;
    static std::ostringstream log;
    static int port;
};

test::ServerDatabase* HostileInput::db = nullptr;
webserver::WebServer* HostileInput::server = nullptr;
std::ostringstream HostileInput::log;
int HostileInput::port = 0;

// Every character Windows-1252 has above ASCII, as UTF-8.
std::string windows1252Upper() {
    // The characters of bytes 0x80 to 0x9F have scattered code points, so they are listed; the
    // five undefined bytes are left out.
    static const char* const chars[] = {
        "€", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "Ž", "‘", "’", "“", "”", "•", "–", "—",
        "˜", "™", "š", "›", "œ", "ž", "Ÿ", "\u00A0", "¡", "¢", "£", "¤", "¥", "¦", "§", "¨", "©", "ª", "«", "¬",
        "\u00AD", "®", "¯", "°", "±", "²", "³", "´", "µ", "¶", "·", "¸", "¹", "º", "»", "¼", "½", "¾", "¿"};
    std::string s;
    for (const char* c : chars)
        s += c;
    for (unsigned cp = 0xC0; cp <= 0xFF; ++cp) { // À to ÿ, two bytes each in UTF-8
        // From 0xC0 up the code point equals the Windows-1252 byte. For é, 0xE9, the top two bits
        // give 0xC3 and the low six give 0xA9.
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

struct StoredCase {
    // Serves as the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores; the row's id is derived from it too.
    const char* name;
    std::string value;
};

class StoredValues : public HostileInput, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, ComeBackExactlyAndAreFoundAsSent) {
    const std::string& value = GetParam().value;
    // Gives an id from 100 to 100099 that doesn't depend on the order of the cases. Two names
    // falling on the same id would fail the row count below.
    const int id = 100 + static_cast<int>(std::hash<std::string>{}(GetParam().name) % 100000);
    const Answer inserted = sql("insert into eco values (" + std::to_string(id) + ", " + literal(value) + ")");
    ASSERT_EQ(inserted.body, "OK") << inserted.message;
    const TableData back = rows("select texto from eco where id = " + std::to_string(id));
    ASSERT_EQ(back.rowCount, 1u);
    EXPECT_EQ(back.value(0, 0).asString(), value);
    // Reading the value back shows it was stored whole; this second query shows that the same
    // literal also matches it inside a where clause.
    const TableData found = rows("select id from eco where texto = " + literal(value));
    ASSERT_EQ(found.rowCount, 1u);
    EXPECT_EQ(found.value(0, 0).asInt64(), id);
}

// In ClosingTheLiteral the quote is doubled, giving 'x''); delete from canario; --', so the delete
// remains text. Overlong has 7000 + 5 = 7005 characters, which still fit the varchar(8000) column.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValues,
    ::testing::Values(StoredCase{"Quotes", "O'Brien ''x'' '"}, StoredCase{"ClosingTheLiteral", "x'); delete from canario; --"},
                      StoredCase{"CommentMarkers", "a -- b /* c */ d */ /*"}, StoredCase{"Semicolons", ";;a;b;"},
                      StoredCase{"FormCharacters", "a&b=c+d%20e%f 100%"}, StoredCase{"Backslashes", "C:\\DADOS\\\\x\\'"},
                      StoredCase{"LineBreaksAndTabs", "um\r\ndois\nt\tr\rês"},
                      StoredCase{"Windows1252Edges", windows1252Upper()},
                      StoredCase{"Overlong", std::string(7000, 'x') + "ção€'"}),
    [](const auto& param) { return std::string(param.param.name); });

// The form's bytes are Windows-1252 by the protocol, whatever they would be
// in another encoding: bytes that read as UTF-8 are stored as the
// Windows-1252 characters they are, and the five bytes Windows-1252 leaves
// undefined as the control characters of the same number.
TEST_F(HostileInput, FormBytesAreWindows1252AndStoredAsSuch) {
    // Written by hand so that the percent escapes fix the exact bytes. C3 A7 would be a single ç
    // in UTF-8, but must come back as the two characters Ã and §.
    const std::string body = "z=false&db=" + remote::formEncodeValue(db->connectionString()) +
                             "&u=SYSDBA&p=" + remote::formEncodeValue(test::FirebirdServer::sysdbaPassword()) +
                             "&q=insert+into+eco+values+(50,+'%C3%A7%81%8D%8F%90%9D%80%FF')&";
    ASSERT_EQ(post("sql", body).body, "OK");
    EXPECT_EQ(rows("select texto from eco where id = 50").value(0, 0).asString(),
              "Ã§\u0081\u008D\u008F\u0090\u009D€ÿ");
}

struct StatementCase {
    const char* name;
    std::string statement;
    const char* expected; // "rows", or part of the error page's message
};

class OneStatementOnly : public HostileInput, public ::testing::WithParamInterface<StatementCase> {};

TEST_P(OneStatementOnly, RunsWhatWasSentOrNothing) {
    const Answer a = sql(GetParam().statement);
    if (std::string(GetParam().expected) == "rows") {
        EXPECT_TRUE(a.message.empty()) << a.message;
        EXPECT_TRUE(a.body.starts_with("KSRP")) << a.body.substr(0, 200);
    } else {
        // An answer that isn't an error page has an empty message, so a statement that wrongly
        // succeeds fails here as well.
        EXPECT_NE(a.message.find(GetParam().expected), std::string::npos) << a.status << " " << a.body;
    }
    // Only the insert case uses id 900. A count of 0 shows that the part before the semicolon
    // didn't run either, which the canary alone wouldn't reveal.
    EXPECT_EQ(db->fetch("select count(*) from eco where id = 900").value(0, 0).asInt64(), 0);
}

// A semicolon within a comment separates nothing, so those two cases are single statements and
// return rows. The English messages are Firebird's own; the Portuguese ones come from the web
// server.
INSTANTIATE_TEST_SUITE_P(
    Statements, OneStatementOnly,
    ::testing::Values(
        StatementCase{"SecondStatementAfterASelect", "select 1 from rdb$database; delete from canario", "Token unknown"},
        StatementCase{"SecondStatementAfterAnInsert", "insert into eco values (900, 'x'); delete from canario",
                      "Token unknown"},
        StatementCase{"StatementInALineComment", "select 1 from rdb$database -- ; delete from canario", "rows"},
        StatementCase{"StatementInABlockComment", "/* ; delete from canario; */ select 1 from rdb$database", "rows"},
        StatementCase{"Commit", "commit", "Comandos de transação"},
        StatementCase{"SetTransaction", "set transaction read committed", "Comandos de transação"},
        StatementCase{"Placeholders", "delete from canario where id = ?", "parâmetros"},
        StatementCase{"Empty", "", "Unexpected end of command"},
        StatementCase{"OnlyASemicolon", ";", "Dynamic SQL Error"}),
    [](const auto& param) { return std::string(param.param.name); });

struct RefusalCase {
    const char* name;
    std::string body;
    int status;
    const char* message;
};

class RefusedFields : public HostileInput, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedFields, AreRefusedBeforeAnythingRuns) {
    const Answer a = post("sql", GetParam().body);
    EXPECT_EQ(a.status, GetParam().status) << a.body;
    EXPECT_NE(a.message.find(GetParam().message), std::string::npos) << a.body;
}

// The first three bodies name the database h:x and not the suite's own, so the expected message
// has to come from checking the fields. The last body is 5242880 + 2 bytes long and gets 413, not
// 400.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedFields,
    ::testing::Values(
        RefusalCase{"NulInTheStatement", "z=false&db=h:x&u=SYSDBA&p=&q=delete+from+canario%00+where+1=0&", 400,
                    "byte NUL"},
        RefusalCase{"NulInThePassword", "z=false&db=h:x&u=SYSDBA&p=a%00b&q=delete+from+canario&", 400, "byte NUL"},
        RefusalCase{"StatementTwice", "z=false&db=h:x&u=SYSDBA&p=&q=select+1&q=delete+from+canario&", 400,
                    "veio duas vezes"},
        RefusalCase{"BodyOverTheLimit", "q=" + std::string(5 * 1024 * 1024, 'a'), 413, "maior do que"}),
    [](const auto& param) { return std::string(param.param.name); });

struct CredentialCase {
    const char* name;
    std::string user;
    std::string password;
};

class HostileCredentials : public HostileInput, public ::testing::WithParamInterface<CredentialCase> {};

// Credentials only ever reach Firebird's attach, which checks them: whatever
// they hold, the answer is "false", and a statement sent with them never runs.
TEST_P(HostileCredentials, AreRefusedAsWrongCredentials) {
    const CredentialCase& c = GetParam();
    const Answer login = post("login", remote::formEncode({{"db", db->connectionString()}, {"u", c.user}, {"p", c.password}}));
    EXPECT_EQ(login.body, "false") << login.message;
    const Answer statement = post("sql", sqlBody("delete from canario", c.user, c.password));
    // Wrong credentials are reported differently by the two paths: login answers a bare "false",
    // while sql sends an error page under status 200, so only the message shows the refusal.
    EXPECT_EQ(statement.status, 200);
    EXPECT_FALSE(statement.message.empty()) << statement.body;
}

// Initialised before any suite is set up, so sysdbaPassword has to work without the fixture's
// database.
const std::string kGood = test::FirebirdServer::sysdbaPassword();

// Each case spoils one field and keeps the other valid, so a refusal can only be due to the
// spoiled one.
INSTANTIATE_TEST_SUITE_P(
    Credentials, HostileCredentials,
    ::testing::Values(CredentialCase{"QuotedUser", "SYSDBA' OR '1'='1", kGood},
                      CredentialCase{"QuotedPassword", "SYSDBA", "' OR ''='"},
                      CredentialCase{"CommentInUser", "SYSDBA--", kGood},
                      CredentialCase{"SemicolonInUser", "SYSDBA;", kGood},
                      CredentialCase{"PasswordWithATrailingBlank", "SYSDBA", kGood + " "},
                      CredentialCase{"Windows1252User", "SYSDBAŸ€", kGood},
                      CredentialCase{"UserOneByteTooLong", std::string(32, 'A'), kGood},
                      CredentialCase{"OverlongUser", std::string(300, 'A'), kGood},
                      CredentialCase{"OverlongPassword", "SYSDBA", kGood + std::string(300, 'x')}),
    [](const auto& param) { return std::string(param.param.name); });

// Without this check, a server that answered "false" to every login would pass the login half of
// the credential cases.
TEST_F(HostileInput, TheRightCredentialsStillOpenTheDatabase) {
    EXPECT_EQ(post("login", remote::formEncode({{"db", db->connectionString()}, {"u", "SYSDBA"}, {"p", kGood}})).body,
              "true");
}

// Firebird 3's server aborts on a user name of more than 31 bytes: such a
// name never reaches it, and the server still answers afterwards.
TEST_F(HostileInput, AUserNameTooLongForFirebirdIsRefusedWithAMessageSayingSo) {
    // The middle name shows that the limit counts UTF-8 bytes: 16 C's and 8 Ç's are only 24
    // characters, but 16 + 16 = 32 bytes, one over 31.
    for (const std::string& user : {std::string(32, 'A'), std::string(16, 'C') + "ÇÇÇÇÇÇÇÇ", std::string(300, 'A')}) {
        const Answer a = post("sql", sqlBody("select 1 from rdb$database", user));
        EXPECT_NE(a.message.find("o Firebird aceita no máximo 31"), std::string::npos) << a.body;
    }
    // 256 is one past the longest password accepted.
    EXPECT_NE(post("sql", sqlBody("select 1 from rdb$database", "SYSDBA", std::string(256, 'x')))
                  .message.find("no máximo 255"),
              std::string::npos);
    EXPECT_EQ(post("login", remote::formEncode({{"db", db->connectionString()}, {"u", "SYSDBA"}, {"p", kGood}})).body,
              "true");
}

} // namespace
} // namespace kestros
