#include "FilterLedgerDatabase.h"

#include "data/fb/DatabaseError.h"
#include "data/fb/FbStatement.h"
#include "data/packet/ResultPacket.h"
#include "data/remote/FormDecoding.h"
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/UserMessages.h"
#include "ledger/LedgerFilter.h"
#include "ledger/LedgerQuery.h"
#include "schema/DemoData.h"
#include "support/FaultRelay.h"
#include "support/HostEnvironment.h"
#include "support/HostileInput.h"
#include "support/MessageRecorder.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace kestros {
namespace {

using test::FilterLedgerDatabase;

const WorkstationFormat kBrazil; // the defaults are Brazil's
constexpr int kThisYear = 2012;

// Everything the user and the next press of "Filtrar" can tell apart.
struct QueryState {
    std::string statement;
    std::vector<std::tuple<std::string, DataType, Value>> params;
    bool active = false;
    std::string rows; // the loaded table, byte for byte
    int tag = 0;

    static QueryState of(const TTavikIBQuery& q) {
        QueryState s{q.sqlText(), {}, q.isActive(), q.isActive() ? packet::encode(q.data()) : std::string(), q.tag()};
        for (const Param& p : q.params())
            s.params.emplace_back(p.name(), p.dataType(), p.value());
        return s;
    }
    friend bool operator==(const QueryState&, const QueryState&) = default;
    friend void PrintTo(const QueryState& s, std::ostream* os) {
        *os << "tag " << s.tag << (s.active ? ", open, " : ", closed, ") << s.params.size() << " parameters: "
            << s.statement;
    }
};

struct HostileCase {
    const char* name;
    const char* field;
    FilterCondition condition;
    const char* value;
    const char* sameCondition; // nullptr: refused, the list stays as it was

    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

const HostileCase kHostileCases[] = {
    {"CloseTheQuoteAndOrTrue", "HISTORICO", FilterCondition::ExactlyEqual, "X') OR (1=1) --",
     "historico collate unicode_ci_ai = 'X'') OR (1=1) --'"},
    {"QuotedOrTrue", "HISTORICO", FilterCondition::ExactlyEqual, "X' OR '1'='1",
     "historico collate unicode_ci_ai = 'X'' OR ''1''=''1'"},
    {"ASecondStatement", "HISTORICO", FilterCondition::Contains, "'; DELETE FROM CANARY; --",
     "historico collate unicode_ci_ai like '%''; DELETE FROM CANARY; --%'"},
    {"ASubquery", "HISTORICO", FilterCondition::DoesNotContain, "'||(SELECT COUNT(*) FROM CANARY)||'",
     "historico collate unicode_ci_ai not like '%''||(SELECT COUNT(*) FROM CANARY)||''%'"},
    {"APlaceholderInTheText", "HISTORICO", FilterCondition::Contains, "12 :XDATA1",
     "historico collate unicode_ci_ai like '%12 :XDATA1%'"},
    {"ANumberThatOpensAnotherCondition", "LOTE", FilterCondition::ExactlyEqual, "7) OR (1=1", nullptr},
    {"ANumberThatEndsTheStatement", "VALOR", FilterCondition::Greater, "0; DELETE FROM CANARY", nullptr},
    {"ADoubleQuoteInsideTheLiteral", "HISTORICO", FilterCondition::ExactlyEqual, "\":X",
     "historico collate unicode_ci_ai = '\":X'"},
    {"AParameterOfTheStatement", "HISTORICO", FilterCondition::ExactlyEqual, "A :XDATA1 OR 1=1 OR :XDATA2 B",
     "historico collate unicode_ci_ai = 'A :XDATA1 OR 1=1 OR :XDATA2 B'"},
};

// The ledger query of all payees over the test ledger's period, wired and
// opened as the main window does; no INI file, so local mode.
class LedgerFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ledger.configure(db);
        db.setConnected(true); // reads the mode from the INI file
        tr.setDefaultDatabase(&db);
        q.setDatabase(&db);
        q.setTransaction(&tr);
        defineLedgerFields(q);
        runLedgerQuery();
    }

    void runLedgerQuery() {
        prepareLedgerStatement(q, 0, "", ledger.firstDay(), ledger.lastDay());
        q.open();
    }

    FilterOutcome apply(const char* field, FilterCondition condition, const std::string& value1,
                        const std::string& value2 = {}) {
        return filter.apply(q, FilterChoice{&q.fieldByName(field), condition, value1, value2}, kBrazil, kThisYear);
    }

    std::int64_t rows() const { return static_cast<std::int64_t>(q.recordCount()); }

    // The filter finds the rows whose field holds the very text typed, or
    // refuses it and leaves the list; either way nothing else runs. The list
    // goes back to what it was before.
    void expectOnlyTheLiteralText(const HostileCase& c) {
        const QueryState before = QueryState::of(q);
        const std::string fingerprint = ledger.fingerprint();
        const FilterOutcome outcome = apply(c.field, c.condition, c.value);
        if (c.sameCondition != nullptr) {
            EXPECT_TRUE(outcome.applied) << outcome.reason;
            const std::int64_t expected = ledger.countInPeriod(c.sameCondition);
            EXPECT_GT(expected, 0) << "the ledger holds each text tried";
            EXPECT_EQ(rows(), expected);
            filter.remove(q);
        } else {
            EXPECT_FALSE(outcome.applied);
            EXPECT_FALSE(outcome.reason.empty());
        }
        EXPECT_EQ(QueryState::of(q), before);
        ledger.expectUnchanged(fingerprint);
    }

    test::HostEnvironment host;
    test::MessageRecorder messages;
    const FilterLedgerDatabase& ledger = FilterLedgerDatabase::instance();
    TTavikIBDatabase db;
    TTavikIBTransaction tr;
    TTavikIBQuery q;
    LedgerFilter filter;
};

struct RowsCase {
    const char* name;
    const char* field;
    FilterCondition condition;
    const char* value1;
    const char* value2;
    const char* sameCondition; // written by hand, in plain SQL

    friend void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }
};

class FilterRows : public LedgerFilterTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(FilterRows, AreTheRowsOfThePeriodThatMeetTheCondition) {
    const RowsCase& c = GetParam();
    const std::int64_t expected = ledger.countInPeriod(c.sameCondition);
    ASSERT_GT(expected, 0) << "a case that selects nothing proves little";
    ASSERT_LT(expected, ledger.countInPeriod("1 = 1"));

    const FilterOutcome outcome = apply(c.field, c.condition, c.value1, c.value2);
    EXPECT_TRUE(outcome.applied) << outcome.reason;
    EXPECT_EQ(q.tag(), 1);
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, FilterRows,
    ::testing::Values(
        RowsCase{"MaiorOnValor", "VALOR", FilterCondition::Greater, "100", "", "valor > 100"},
        RowsCase{"MenorOnValor", "VALOR", FilterCondition::Less, "0.5", "", "valor < 0.5"},
        RowsCase{"MaiorOuIgualOnValor", "VALOR", FilterCondition::GreaterOrEqual, "-50", "", "valor >= -50"},
        RowsCase{"MenorOuIgualOnVenda", "VENDA", FilterCondition::LessOrEqual, "0", "", "venda <= 0"},
        RowsCase{"ContenhaOnHistorico", "HISTORICO", FilterCondition::Contains, "JOAO", "",
                 "historico collate unicode_ci_ai like '%JOAO%'"},
        RowsCase{"DiferenteIsDoesNotContain", "HISTORICO", FilterCondition::DoesNotContain, "JOAO", "",
                 "historico collate unicode_ci_ai not like '%JOAO%'"},
        RowsCase{"ContenhaOnLoteComparesTheNumber", "LOTE", FilterCondition::Contains, "12", "", "lote = 12"},
        RowsCase{"EqualOnAnApostrophe", "HISTORICO", FilterCondition::ExactlyEqual, "D'AVILA", "",
                 "historico collate unicode_ci_ai = 'D''AVILA'"},
        RowsCase{"EntreOnData", "DATA", FilterCondition::Between, "01/12/2012", "15/12/2012",
                 "data between '2012-12-01' and '2012-12-15'"},
        RowsCase{"MaiorOnDataWithAShortYear", "DATA", FilterCondition::Greater, "15/12/12", "", "data > '2012-12-15'"},
        RowsCase{"HoraWithoutSeconds", "HORA", FilterCondition::ExactlyEqual, "08:30", "", "hora = '08:30:00'"},
        RowsCase{"EqualOnThePayee", "CODIGO_FAVORECIDO", FilterCondition::ExactlyEqual, "9001", "",
                 "codigo_favorecido = 9001"},
        RowsCase{"ContenhaOnCoddh", "CODDH", FilterCondition::Contains, "H0", "",
                 "coddh collate unicode_ci_ai like '%H0%'"}),
    [](const auto& p) { return std::string(p.param.name); });

// The text box writes capitals, and the ledger's histories are written as
// people write: "CONTENHA COMISS" and "COMISSAO" still find "Comissão de vendas".
TEST_F(LedgerFilterTest, ATextIsFoundWhateverItsLetterCaseAndAccents) {
    const std::int64_t comiss = ledger.countInPeriod("historico containing 'comiss'");
    ASSERT_GT(comiss, 0) << "the ledger holds commissions";
    ASSERT_TRUE(apply("HISTORICO", FilterCondition::Contains, "COMISS").applied);
    EXPECT_EQ(rows(), comiss);
    EXPECT_EQ(filter.description(), "Histórico contém \"COMISS\"");
    filter.remove(q);
    EXPECT_TRUE(filter.description().empty());

    ASSERT_TRUE(apply("HISTORICO", FilterCondition::Contains, "COMISSAO").applied);
    EXPECT_EQ(rows(), ledger.countInPeriod("historico containing 'comissão' or historico containing 'comissao'"));
    EXPECT_GT(rows(), 0);
    filter.remove(q);
    ASSERT_TRUE(apply("HISTORICO", FilterCondition::DoesNotContain, "COMISSAO").applied);
    EXPECT_EQ(rows(), ledger.countInPeriod("not (historico containing 'comissão' or historico containing "
                                           "'comissao')"));
    filter.remove(q);
}

TEST_F(LedgerFilterTest, PressingTwiceBringsBackTheStatementRowsAndParameters) {
    const QueryState before = QueryState::of(q);
    ASSERT_EQ(before.params.size(), 2u);

    ASSERT_TRUE(apply("HISTORICO", FilterCondition::Contains, "JOAO").applied);
    EXPECT_TRUE(LedgerFilter::isApplied(q));
    EXPECT_EQ(filter.savedStatement(), before.statement);
    // The period's values went over to the narrowed statement.
    ASSERT_EQ(q.params().count(), 2u);
    EXPECT_EQ(q.params().paramByName("xdata1").value(), Value(ledger.firstDay()));
    EXPECT_EQ(q.params().paramByName("xdata2").dataType(), DataType::DateTime);

    filter.remove(q);
    EXPECT_FALSE(LedgerFilter::isApplied(q));
    EXPECT_EQ(QueryState::of(q), before);

    // And again, from the state the first round left.
    ASSERT_TRUE(apply("VALOR", FilterCondition::Greater, "100").applied);
    filter.remove(q);
    EXPECT_EQ(QueryState::of(q), before);
}

TEST_F(LedgerFilterTest, TheLedgerQueryClearsTheFlagOfAFilterItReplaces) {
    ASSERT_TRUE(apply("HISTORICO", FilterCondition::Contains, "JOAO").applied);
    ASSERT_EQ(q.tag(), 1);

    // "Consultar" for one payee while the filter is on: a new statement, unfiltered.
    prepareLedgerStatement(q, 1, std::to_string(FilterLedgerDatabase::kHandPayee), ledger.firstDay(),
                           ledger.lastDay());
    q.open();
    EXPECT_EQ(q.tag(), 0);
    EXPECT_FALSE(LedgerFilter::isApplied(q));
    EXPECT_EQ(rows(), ledger.countInPeriod("codigo_favorecido = 9001"));

    // So the next filter narrows this statement, not the one of the earlier moment.
    ASSERT_TRUE(apply("LOTE", FilterCondition::ExactlyEqual, "7").applied);
    EXPECT_EQ(rows(), ledger.countInPeriod("codigo_favorecido = 9001 and lote = 7"));
}

// Firebird reads a date written with dots day first, so the literal keeps its
// slashes whatever the workstation writes between day, month and year.
TEST_F(LedgerFilterTest, ADateTypedWithAnotherSeparatorFindsThatDay) {
    WorkstationFormat germany;
    germany.shortDatePattern = "dd.MM.yyyy";
    const FilterOutcome outcome =
        filter.apply(q, FilterChoice{&q.fieldByName("DATA"), FilterCondition::ExactlyEqual, "03.12.2012", {}}, germany,
                     kThisYear);
    ASSERT_TRUE(outcome.applied) << outcome.reason;
    const std::int64_t expected = ledger.countInPeriod("data = '2012-12-03'");
    ASSERT_GT(expected, 0);
    EXPECT_EQ(rows(), expected);
}

TEST_F(LedgerFilterTest, ADateThatCannotBeReadLeavesTheListAsItWas) {
    const QueryState before = QueryState::of(q);
    for (const char* text : {"", "31/02/2012", "12/31/2012", "ONTEM"}) {
        EXPECT_THROW(apply("DATA", FilterCondition::ExactlyEqual, text), ConversionError) << text;
        EXPECT_EQ(QueryState::of(q), before) << text;
    }
    // The second value of "ENTRE" is read before anything happens too.
    EXPECT_THROW(apply("DATA", FilterCondition::Between, "01/12/2012", "32/12/2012"), ConversionError);
    EXPECT_THROW(apply("HORA", FilterCondition::Less, "8H"), ConversionError);
    EXPECT_EQ(QueryState::of(q), before);
}

TEST_F(LedgerFilterTest, AFilterTheDatabaseRejectsIsUndoneAndSaysWhy) {
    const QueryState before = QueryState::of(q);

    // What Firebird says of the same statement, asked directly.
    const std::string narrowed = filteredStatement(q.sqlText(), FilterChoice{&q.fieldByName("HISTORICO"),
                                                                             FilterCondition::ExactlyEqual, "", ""},
                                                   kBrazil, kThisYear);
    std::string refusal;
    try {
        fb::Attachment att = fb::Attachment::attach(ledger.path(), demo::embeddedOptions());
        fb::Transaction tra = fb::Transaction::start(att);
        (void)fb::Statement::prepare(att, tra, scanPlaceholders(narrowed).positionalText);
    } catch (const DatabaseError& e) {
        refusal = e.what();
    }
    ASSERT_FALSE(refusal.empty());

    const FilterOutcome outcome = apply("HISTORICO", FilterCondition::ExactlyEqual, "");
    EXPECT_FALSE(outcome.applied);
    EXPECT_EQ(outcome.reason, refusal);
    EXPECT_EQ(QueryState::of(q), before);

    // A number field's text is refused before the database sees it.
    for (const char* text : {"1,5", "ABC", "1) OR (1=1"}) {
        const FilterOutcome notANumber = apply("VALOR", FilterCondition::Greater, text);
        EXPECT_FALSE(notANumber.applied) << text;
        EXPECT_EQ(notANumber.reason, "o valor não é um número") << text;
        EXPECT_EQ(QueryState::of(q), before) << text;
    }
    EXPECT_TRUE(messages.shown.empty()) << "the window tells the user, not the filter";
}

class HostileValue : public LedgerFilterTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileValue, FiltersByTheLiteralTextAndRunsNothingElse) { expectOnlyTheLiteralText(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Values, HostileValue, ::testing::ValuesIn(kHostileCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The module in multi-tier mode against our web server on loopback, which
// opens the test ledger in this process.
class RemoteLedgerFilter : public LedgerFilterTest {
protected:
    void SetUp() override {
        webserver::ServerConfig config;
        config.port = 0;
        config.embedded = true;
        config.quiet = true;
        server = std::make_unique<webserver::WebServer>(config, nullptr);
        const int port = server->start();
        host.writeIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:" + std::to_string(port) + "\r\n");
        LedgerFilterTest::SetUp();
        ASSERT_TRUE(db.isMultiTier());
    }

    std::unique_ptr<webserver::WebServer> server;
};

TEST_F(RemoteLedgerFilter, TheFilteredStatementTravelsLikeAnyOther) {
    const QueryState before = QueryState::of(q);
    ASSERT_EQ(rows(), ledger.countInPeriod("1 = 1"));

    ASSERT_TRUE(apply("HISTORICO", FilterCondition::Contains, "JOAO").applied);
    EXPECT_EQ(rows(), ledger.countInPeriod("historico collate unicode_ci_ai like '%JOAO%'"));
    filter.remove(q);
    EXPECT_EQ(QueryState::of(q), before);

    ASSERT_TRUE(apply("DATA", FilterCondition::Between, "01/12/2012", "15/12/2012").applied);
    EXPECT_EQ(rows(), ledger.countInPeriod("data between '2012-12-01' and '2012-12-15'"));
    filter.remove(q);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemoteLedgerFilter, HostileValuesStayLiteralTextThroughTheWebServer) {
    for (const HostileCase& c : kHostileCases) {
        SCOPED_TRACE(c.name);
        expectOnlyTheLiteralText(c);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemoteLedgerFilter, ARejectedFilterShowsTheServersMessageAndIsUndone) {
    const QueryState before = QueryState::of(q);
    const FilterOutcome outcome = apply("CODDH", FilterCondition::ExactlyEqual, "");
    EXPECT_FALSE(outcome.applied);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(QueryState::of(q), before);
    // The window shows the server's own message behind the refusal, as it always does.
    EXPECT_TRUE(messages.shown.empty()) << "the data layer raises, the window shows";
    showCausesOf(outcome.refusal, userMessages());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Error");
    EXPECT_NE(messages.shown[0].text.find("Token unknown"), std::string::npos) << messages.shown[0].text;
}

// The hostile-input sweep (tests/support/HostileInput.h) over the filter's
// typed value, on Histórico with "EXATAMENTE IGUAL", in both modes; in
// multi-tier mode through a relay that records what reached the web server.
class HostileFilterValue : public LedgerFilterTest,
                           public ::testing::WithParamInterface<std::tuple<test::HostileText, bool>> {
protected:
    static void SetUpTestSuite() {
        webserver::ServerConfig config;
        config.port = 0;
        config.embedded = true;
        config.quiet = true;
        server = new webserver::WebServer(config, nullptr);
        port = server->start();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (multiTier()) {
            relay.emplace(port);
            host.writeIni("WebServerActive=1\r\nURLBase=" + relay->url() + "\r\n");
        }
        LedgerFilterTest::SetUp();
    }

    const test::HostileText& hostile() const { return std::get<0>(GetParam()); }
    bool multiTier() const { return std::get<1>(GetParam()); }

    // The rows of the open ledger whose history is the text, as SQL compares
    // texts: blanks at the end do not count.
    std::int64_t rowsHolding(const std::string& text) {
        const auto trimmed = [](std::string v) {
            while (!v.empty() && v.back() == ' ')
                v.pop_back();
            return v;
        };
        std::int64_t n = 0;
        const Field& historico = q.fieldByName("HISTORICO");
        for (q.first(); !q.eof(); q.next())
            if (!historico.isNull() && trimmed(historico.asString()) == trimmed(text))
                ++n;
        q.first();
        return n;
    }

    // The statements the web server got after the first `from` requests.
    std::vector<std::string> statementsSince(std::size_t from) const {
        std::vector<std::string> out;
        const std::vector<std::string> requests = relay->requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            const std::size_t body = requests[i].find("\r\n\r\n");
            if (body == std::string::npos)
                continue;
            for (const auto& [name, value] : remote::formDecode(std::string_view(requests[i]).substr(body + 4)))
                if (name == "q")
                    out.push_back(value);
        }
        return out;
    }

    static webserver::WebServer* server;
    static int port;
    std::optional<test::FaultRelay> relay;
};

webserver::WebServer* HostileFilterValue::server = nullptr;
int HostileFilterValue::port = 0;

// Every text either finds exactly the rows Firebird finds equal to it
// (letter case and accents aside), those that hold it among them, or is
// refused with the reason (a line break, which the statement's lines would change; a NUL
// or a character the web server's form cannot carry; a text Firebird cannot
// read as UTF-8; the empty text, which leaves the comparison without an
// operand), and the list is then as it was.
TEST_P(HostileFilterValue, FindsTheTextItselfOrIsRefusedAndChangesNothing) {
    const test::HostileText& text = hostile();
    const QueryState before = QueryState::of(q);
    const std::string fingerprint = ledger.fingerprint();
    const std::size_t sentBefore = relay ? relay->requests().size() : 0;

    const FilterOutcome outcome = apply("HISTORICO", FilterCondition::ExactlyEqual, text.bytes);
    if (outcome.applied) {
        // The rows Firebird itself finds equal to the text, given as a parameter.
        EXPECT_EQ(rows(), ledger.countInPeriod(
                              "historico collate unicode_ci_ai = cast(? as varchar(8000) character set utf8)",
                              text.bytes));
        EXPECT_GE(rows(), rowsHolding(text.bytes)) << "every row that holds the text is found";
        if (text.validUtf8 && !text.hasNul && text.bytes.size() <= 100 && !text.bytes.empty()) {
            EXPECT_GE(rows(), 1) << "the ledger holds this text";
        }
        if (multiTier()) {
            // One statement, with the text inside its quotes.
            std::string literal = "'";
            for (const char c : text.bytes)
                literal += c == '\'' ? std::string("''") : std::string(1, c);
            literal += "'";
            const std::vector<std::string> sent = statementsSince(sentBefore);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], "select * from kestros  where (" + caseAndAccentBlind("KESTROS.HISTORICO", 100) +
                                   " = " + literal +
                                   ")  and  (data between '11/01/2012' and '12/31/2012')  order by data, hora  ");
        }
        filter.remove(q);
    } else {
        EXPECT_FALSE(outcome.reason.empty());
        if (multiTier() && !text.bytes.empty()) {
            for (const std::string& sent : statementsSince(sentBefore))
                EXPECT_EQ(sent.find(text.bytes), std::string::npos) << "a refused text reached the web server";
        }
    }
    EXPECT_EQ(QueryState::of(q), before);
    ledger.expectUnchanged(fingerprint);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileFilterValue, ::testing::Combine(::testing::ValuesIn(test::hostileTexts()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<test::HostileText, bool>>& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_MultiTier" : "_Local");
    });

} // namespace
} // namespace kestros
