// Posting in multi-tier mode: the module talks only to the application web
// server, the real qnv-webserver program, which runs each statement on the
// tests' private Firebird server; what was written is read back through a
// connection of the test's own. The request bodies themselves are checked
// against a recording server.
#include "HostileTexts.h"
#include "PostingWindow.h"
#include "PostingWorld.h"
#include "RecordingServer.h"

#include "data/remote/FormDecoding.h"
#include "data/remote/RemoteErrors.h"
#include "data/table/Errors.h"
#include "posting/EntryPost.h"
#include "posting/PostingStatements.h"
#include "ledger/IssuedStatements.h"
#include "posting/widgets/CostCentreBox.h"
#include "support/FaultRelay.h"
#include "tests/webserver/ServerProcess.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

namespace kestros {
namespace {

std::string settingsFor(int port) {
    return "WebServerActive=1\r\nURLBase=http://127.0.0.1:" + std::to_string(port) + "\r\n";
}

// qnv-webserver on a free port, in front of the private Firebird server.
class RunningWebServer {
public:
    // Port 0 asks for any free port; process_.port() gives the one obtained, or 0 when the server
    // did not come up. Throwing here puts the server's own error text in the test's failure.
    RunningWebServer() : process_({"--port", "0"}), port_(process_.port()) {
        if (port_ == 0)
            throw std::runtime_error("qnv-webserver did not start: " + process_.read("err.txt"));
    }
    int port() const { return port_; }
    std::string log() const { return process_.read("err.txt"); }

private:
    test::ServerProcess process_;
    int port_;
};

class MultiTierPosting : public ::testing::Test {
protected:
    void SetUp() override {
        world.writeSnapshots();
        // The settings must be on disk before the rig is built, as its database chooses its route
        // from them. The assertion below stops a test that would otherwise run on a direct
        // connection and prove nothing about the web server.
        world.host().writeIni(settingsFor(server.port()));
        rig = std::make_unique<test::PostingRig>(world);
        ASSERT_TRUE(rig->mainDb.isMultiTier());
    }

    test::PostingWorld world{test::Where::Server};
    RunningWebServer server;
    test::MessageRecorder messages;
    std::unique_ptr<test::PostingRig> rig;
};

// The web server reports another workstation's entry under the same stamp
// as its error page; the post goes again with the next stamp, unseen.
TEST_F(MultiTierPosting, AStampAnotherWorkstationTookFirstIsPostedAgainWithTheNextOne) {
    // 0421 is the ending the post would try first, as BothRecordsArriveTogether shows on an empty
    // ledger. The clash must surface through the server's error page, and both records must then
    // carry 0431.
    world.main().run("insert into kestros (CODDH, CODIGO_FAVORECIDO, HISTORICO, VALOR) values "
                     "('202403030905070421PL', 7, 'OUTRA ESTAÇÃO', 1)");
    ASSERT_EQ(rig->confirm(test::validEntry()), std::nullopt);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    const auto ours = world.main().records("select CODDH from kestros where HISTORICO <> 'OUTRA ESTAÇÃO'");
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(ours[0].at("CODDH").asString(), "202403030905070431PL");
    const auto cashBook = world.main().records("select CODDH from caixaempresarial");
    ASSERT_EQ(cashBook.size(), 1u);
    EXPECT_EQ(cashBook[0].at("CODDH").asString(), "202403030905070431MV");
}

// A credit, so the ledger amount is +150 where a debit gives -150. The apostrophe and the accents
// test the text's way through the request and the SQL literal.
TEST_F(MultiTierPosting, BothRecordsArriveTogether) {
    EntryFields f = test::validEntry();
    f.historico = "PGTO DE KESTRO: JOÃO D'ÁVILA";
    f.favorecido = "15";
    f.debCre = "CRÉDITO";
    ASSERT_EQ(rig->confirm(f), std::nullopt);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;

    const auto ledger = world.main().records("select * from kestros");
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].at("CODDH").asString(), "202403030905070421PL");
    EXPECT_EQ(ledger[0].at("HISTORICO").asString(), "PGTO DE KESTRO: JOÃO D'ÁVILA");
    EXPECT_EQ(ledger[0].at("VALOR").asDouble(), 150.0);
    // current_user is written into the statement and worked out by the database, so this is the
    // login of the connection.
    EXPECT_EQ(ledger[0].at("USUARIO").asString(), "SYSDBA");
    const auto cashBook = world.main().records("select * from caixaempresarial");
    ASSERT_EQ(cashBook.size(), 1u);
    EXPECT_EQ(cashBook[0].at("CODDH").asString(), "202403030905070421MV");
    EXPECT_EQ(cashBook[0].at("DESCRICAO").asString(), "PGTO DE KESTRO: JOÃO D'ÁVILA");
    // The cash book has its own supplier code: payee 15 becomes 3015. The date is the snapshot's
    // day, not today's.
    EXPECT_EQ(cashBook[0].at("COD_FORNECEDOR").asInteger(), 3015);
    EXPECT_EQ(cashBook[0].at("DATA").asDateTime(), test::PostingWorld::snapshotDay());
    EXPECT_EQ(cashBook[0].at("DEB_CRE").asString(), "CRÉDITO");

    // One request wrote to the main database: the post, as one statement.
    std::istringstream log(server.log());
    // Counts the log lines that name the main database and contain no " select ". The space after
    // the connection string keeps a longer name from matching, and lines for the support database
    // drop out by their own name.
    int writes = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find("db=" + world.main().connection() + " ") != std::string::npos &&
            line.find(" select ") == std::string::npos)
            ++writes;
    EXPECT_EQ(writes, 1) << server.log();
}

// The block inserts the ledger record first, so the trigger fires when that row is already in.
// Firebird undoes a failed statement as a whole, which takes the row away again without a
// transaction spanning several requests.
TEST_F(MultiTierPosting, AFailureInsideTheStatementWritesNeitherRecord) {
    world.main().run("create exception sem_caixa 'caixa fechado para testes'");
    world.main().run("create trigger caixa_fechado for caixaempresarial before insert as begin exception sem_caixa; "
                     "end");
    try {
        rig->confirm(test::validEntry());
        FAIL() << "the post went through";
    } catch (const remote::ServerError& e) {
        EXPECT_NE(std::string(e.what()).find("caixa fechado para testes"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(messages.shown.empty()) << "the failure is raised for the window, not shown here";
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 0);
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), 0);
}

TEST_F(MultiTierPosting, APayeeOutsideThePayeeTableAndNoDateSnapshotAreAskedOfTheServer) {
    // Without this file the cash-book date cannot come from the snapshot, so the post falls back
    // on the server's current_date; in BothRecordsArriveTogether, where the file is present, it is
    // the snapshot day.
    std::filesystem::remove(world.host().cacheDir() / "seg00.data");
    EntryFields f = test::validEntry();
    // Payee 40 is missing from the payee table but known to the server, which supplies 4040; 99
    // further down is known to neither and is refused.
    f.favorecido = "40";
    ASSERT_EQ(rig->confirm(f), std::nullopt);
    const auto cashBook = world.main().records("select c.*, current_date as HOJE from caixaempresarial c");
    ASSERT_EQ(cashBook.size(), 1u);
    EXPECT_EQ(cashBook[0].at("COD_FORNECEDOR").asInteger(), 4040);
    EXPECT_EQ(cashBook[0].at("DATA"), cashBook[0].at("HOJE"));
    f.favorecido = "99";
    EXPECT_EQ(rig->confirm(f), (CheckFailure{EntryControl::EFavorecido, "Favorecido não encontrado"}));
}

// The hostile-input sweep through the web server, with a relay in front of
// it that keeps what reached it.
class HostileTextThroughTheWebServer : public ::testing::TestWithParam<test::HostileText> {
protected:
    void SetUp() override {
        world.writeSnapshots();
        // The rig is pointed at the relay, not at the server behind it, so that each request is
        // kept on its way through.
        world.host().writeIni(settingsFor(relay.port()));
        rig = std::make_unique<test::PostingRig>(world);
        ASSERT_TRUE(rig->mainDb.isMultiTier());
    }

    test::PostingWorld world{test::Where::Server};
    RunningWebServer server;
    test::FaultRelay relay{server.port()};
    test::MessageRecorder messages;
    std::unique_ptr<test::PostingRig> rig;
};

TEST_P(HostileTextThroughTheWebServer, IsStoredAsTypedOrRefused) {
    // The lambda returns the whole list so far at each call; the sweep takes its length before an
    // entry and reads what was added after it.
    test::sweepHostileText(GetParam(), world, *rig, [this] { return test::statementsIn(relay.requests()); });
}

INSTANTIATE_TEST_SUITE_P(Posting, HostileTextThroughTheWebServer, ::testing::ValuesIn(test::hostileTexts()),
                         test::hostileTextName);

// The window itself in multi-tier mode: its tree, lookups and checks go
// through the web server too.
class MultiTierWindow : public test::PostingWindowTest {
protected:
    MultiTierWindow() : PostingWindowTest(test::Where::Server) {}
    void SetUp() override {
        // Must come before the base SetUp, which leaves the rig ready. The port is known by then,
        // as all members are constructed before SetUp runs.
        world.host().writeIni(settingsFor(server.port()));
        PostingWindowTest::SetUp();
        ASSERT_TRUE(rig->mainDb.isMultiTier());
    }
    RunningWebServer server;
};

TEST_F(MultiTierWindow, OpensLooksUpAndPosts) {
    open();
    EXPECT_EQ(control<CostCentreBox>("CCentroCustos1").text().toStdString(), "2.01 - Despesas comerciais");
    fillValidEntry(QStringLiteral("REMOTO"));
    EXPECT_EQ(control<QComboBox>("CFavorecidos").currentText().toStdString(), "ANA");
    // CLancar is not the switch for the cash book: with it off, both records are still counted at
    // the end.
    control<QCheckBox>("CLancar").setChecked(false);
    click("BtOk");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(world.main().count("select count(*) from kestros where DOCUMENTO = 'REMOTO'"), 1);
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial where DOCUMENTO = 'REMOTO'"), 1);
}

TEST_F(MultiTierWindow, AnAmountTooLargeToKeepIsRefusedAsLocally) {
    open();
    fillValidEntry(QStringLiteral("GRANDE"));
    // fillValidEntry left an amount here and typing would add to it. The new one has 20 digits,
    // against 13 before the decimal comma in the largest accepted.
    control<QLineEdit>("EValor").clear();
    type("EValor", QStringLiteral("12345678901234567890"));
    click("BtOk");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Campo Valor inválido: o maior valor aceito é 9.999.999.999.999,99"});
    EXPECT_EQ(focused(), QStringLiteral("EValor"));
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 0);
}

// The balance line, the question about the same entry and the warning about
// an issued statement, all through the web server: the balance is asked once
// per payee, and the statement's record is kept in the support database.
class MultiTierSafeguards : public test::PostingWindowTest {
protected:
    MultiTierSafeguards() : PostingWindowTest(test::Where::Server) {}
    void SetUp() override {
        world.host().writeIni(settingsFor(relay.port()));
        PostingWindowTest::SetUp();
        ASSERT_TRUE(rig->mainDb.isMultiTier());
    }
    RunningWebServer server;
    test::FaultRelay relay{server.port()}; // keeps every request
};

TEST_F(MultiTierSafeguards, AskTheServer) {
    // The two rows give the payee a balance of -150 + 1000 = 850. This one also has the payee,
    // amount and document of the entry to come, three days back, so it triggers the question about
    // an equal entry.
    world.main().run("insert into kestros (CODDH, DATA, CODIGO_FAVORECIDO, HISTORICO, VALOR, DOCUMENTO) "
                     "values ('IGUAL', current_date - 3, 7, 'PGTO ANTERIOR', -150, 'REMOTO')");
    // Ninety days back, outside the statement's ten, so this row only adds to the balance.
    world.main().run("insert into kestros (CODDH, DATA, CODIGO_FAVORECIDO, HISTORICO, VALOR, DOCUMENTO) "
                     "values ('SALDO', current_date - 90, 7, 'CREDITO', 1000, 'X')");
    IssuedStatement issued;
    issued.code = "K7M2Q-9XH4B";
    const DateTime today = DateTime::fromDate(QDate::currentDate().year(), QDate::currentDate().month(),
                                              QDate::currentDate().day());
    // The period runs from ten days ago to today, so a post dated today alters this statement.
    issued.scope = StatementScope{"BORVEX", std::nullopt, DateTime{today.days - 10, 0}, today};
    issued.payeeEntry = "TODOS";
    issued.form = kPrintedForm;
    IssuedStatements(rig->supportDb).record({issued});

    open();
    fillValidEntry(QStringLiteral("REMOTO"));
    // A debit of 150 takes 850 to 700, and a credit takes it to 1000. Switching back and forth
    // must reuse the balance already fetched, which the count of sum queries at the end proves.
    EXPECT_EQ(control<QLabel>("LSaldoPrevisto").text(), QStringLiteral("Saldo atual: 850,00  →  após o lançamento: 700,00"));
    pick("CDebCre", QStringLiteral("CRÉDITO"));
    EXPECT_EQ(control<QLabel>("LSaldoPrevisto").text(), QStringLiteral("Saldo atual: 850,00  →  após o lançamento: 1.000,00"));
    pick("CDebCre", QStringLiteral("DÉBITO"));
    EXPECT_EQ(control<QLabel>("LSaldoPrevisto").text(), QStringLiteral("Saldo atual: 850,00  →  após o lançamento: 700,00"));

    messages.answers = {Answer::Yes, Answer::Yes};
    click("BtOk");
    EXPECT_TRUE(reported.empty()) << reported.front();
    ASSERT_EQ(messages.asked.size(), 2u);
    EXPECT_NE(messages.asked[0].text.find("Já existe um lançamento igual em"), std::string::npos) << messages.asked[0].text;
    EXPECT_NE(messages.asked[1].text.find("Este lançamento altera o extrato emitido em"), std::string::npos)
        << messages.asked[1].text;
    // The date condition leaves out IGUAL, which has the same document but is three days old.
    const auto posted = world.main().records("select CODDH from kestros where DOCUMENTO = 'REMOTO' and DATA = current_date");
    ASSERT_EQ(posted.size(), 1u);
    // The statement's record in the support database is marked with the CODDH of the post that
    // altered it.
    EXPECT_EQ(world.support().count("select count(*) from extratos_emitidos where ALTERADO_POR = '" +
                                    posted[0].at("CODDH").asString() + "'"),
              1);

    const std::vector<std::string> statements = test::statementsIn(relay.requests());
    EXPECT_EQ(std::count_if(statements.begin(), statements.end(),
                            [](const std::string& sql) { return sql.find("select sum(valor) from kestros") == 0; }),
              1)
        << "one lookup for the one payee chosen";
}

// What goes over the wire, against a server that records every request.
class PostingRequests : public ::testing::Test {
protected:
    void SetUp() override {
        world.writeSnapshots();
        world.host().writeIni(settingsFor(recorder.port()));
        // With this reply a post counts as done though no database ran it; what these tests look
        // at is the request sent and how the answer is taken.
        recorder.respondWith(test::RecordingServer::reply(200, "OK"));
        rig = std::make_unique<test::PostingRig>(world);
    }

    remote::FormFields onlyRequest() const {
        const auto requests = recorder.requests();
        // ASSERT cannot be used in a function that returns a value, so an empty form is returned
        // instead and the caller's check for five fields stops the test.
        EXPECT_EQ(requests.size(), 1u);
        if (requests.empty())
            return {};
        EXPECT_EQ(requests[0].requestLine, "POST /iqnvwebserver.dll/sql HTTP/1.0");
        return remote::formDecode(requests[0].body);
    }

    test::PostingWorld world;
    test::RecordingServer recorder;
    test::MessageRecorder messages;
    std::unique_ptr<test::PostingRig> rig;
};

// The debit goes out as a negative amount with four decimals, and the apostrophe is doubled.
// current_date, current_time and current_user stay unquoted for the database to work out.
constexpr const char* kLedgerSent =
    "insert into kestros(CODDH, DATA, CODIGO_FAVORECIDO, HISTORICO, VALOR, USUARIO, HORA, CENTRO_CUSTO, DOCUMENTO)  "
    "values('202403030905070421PL', current_date, 7, 'PGTO DE KESTRO: ANA D''ÁVILA', -150.0000, current_user, "
    "current_time, '2.01.1', 'NF 1234')";

TEST_F(PostingRequests, APostIsOneStatementWithEveryValueWrittenIn) {
    EntryFields f = test::validEntry();
    f.historico = "PGTO DE KESTRO: ANA D'ÁVILA";
    // post() is called directly, since confirm() runs the checks first and their lookups would add
    // requests.
    ASSERT_EQ(rig->post(f), std::nullopt);
    const remote::FormFields fields = onlyRequest();
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"z", "false"}));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"db", world.main().connection()}));
    EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"u", "SYSDBA"}));
    EXPECT_EQ(fields[4].first, "q");
    // Both inserts sit in one block, so the database keeps or undoes them together. The cash book
    // takes 150 unsigned with DÉBITO beside it, and Firebird reads the slashed date month first: 5
    // March 2024.
    EXPECT_EQ(fields[4].second,
              std::string("execute block as  begin  ") + kLedgerSent +
                  ";  insert into caixaempresarial(DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, DESCRICAO, "
                  "MOVIMENTO, ORIGEM, NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, FECHADO, CODDH, "
                  "CENTRO_CUSTO, PREST, PEDIDO, NOME_BANCO, AGENCIA, CONTA, CD) values('03/05/2024',current_timestamp, "
                  "current_user,'DÉBITO','SIM',150.0000,'PGTO DE KESTRO: ANA D''ÁVILA','CAIXA GERAL','COMISSAO','0',"
                  "3007,'NÃO','NF 1234','P','NÃO','202403030905070421MV','2.01.1',0,0,'','','','BORVEX');  end  ");
}

TEST_F(PostingRequests, WithoutTheCashBookTheLedgerInsertGoesAlone) {
    EntryFields f = test::validEntry();
    f.historico = "PGTO DE KESTRO: ANA D'ÁVILA";
    f.lancarMovimento = false;
    ASSERT_EQ(rig->post(f), std::nullopt);
    const remote::FormFields fields = onlyRequest();
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[4].second, std::string(kLedgerSent) + "  ");
}

TEST_F(PostingRequests, TheServersErrorPageFailsThePost) {
    // The page comes with status 200, so only its body tells an error from a success, and the
    // exception carries just the message without the markup.
    recorder.respondWith(test::RecordingServer::reply(
        200, "<HTML><TITLE>QNV.Net</TITLE><p align=center><strong><font face=Arial color=#990000 size=6>"
             "violation of PRIMARY or UNIQUE KEY</font></strong></p></HTML>"));
    try {
        rig->post(test::validEntry());
        FAIL() << "an error page counted as a post";
    } catch (const remote::ServerError& e) {
        EXPECT_STREQ(e.what(), "violation of PRIMARY or UNIQUE KEY");
    }
    EXPECT_TRUE(messages.shown.empty());
    // The shared query meets the next error page as everyone does: a query
    // that fails with the page behind it, for the window to show.
    rig->query.close();
    rig->query.setSQLText("select * from kestros");
    try {
        rig->query.open();
        FAIL() << "an error page counted as rows";
    } catch (const DataSetError& e) {
        // The data set wraps the failure in its own error type and must keep the first error as
        // its cause.
        EXPECT_TRUE(e.cause());
    }
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace kestros
