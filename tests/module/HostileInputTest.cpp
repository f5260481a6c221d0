// The hostile-input sweep (tests/support/HostileInput.h) over the entry points
// the main window has: the payee list, whose names and codes come from the
// payee snapshot (which the host writes too) and whose code goes into the
// ledger statement and the general-balance lookup; and the INI values the
// opening reads (DBSuporte, StoreDefault). In both modes: local, and
// multi-tier through our web server, where what reached it is checked too.

#include "ModuleTestWorld.h"
#include "RecordedHostCalls.h"
#include "WindowHost.h"

#include "cache/SnapshotCache.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/format/NumberFormat.h"
#include "data/packet/ResultPacket.h"
#include "data/platform/Cp1252.h"
#include "data/platform/IniFile.h"
#include "data/remote/FormDecoding.h"
#include "data/tavik/QnvConsts.h"
#include "data/ui/UserMessages.h"
#include "module/UKestros.h"
#include "schema/DemoData.h"
#include "support/FaultRelay.h"
#include "support/HostileInput.h"
#include "tests/remote/RecordingServer.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace kestros {
namespace {

using test::HostileText;

const char* const kHint = "\r\rPara mais informações fale com o Administrador do Sistema";
constexpr int kHostilePayee = 9001;

fb::AttachOptions embedded() { return demo::embeddedOptions(); }

// A main database with the canary planted, two ledger entries of payee 9001
// and one of 9002, today; made once for the test program.
const std::string& hostileDatabase() {
    static const test::TempDir dir;
    static const std::string path = [] {
        const std::string p = (dir / "hostil.fdb").string();
        demo::MainProfile profile;
        profile.today = demo::localToday();
        profile.months = 1;
        profile.payees = 4;
        profile.entriesPerDay = 3;
        profile.salesPerDay = 2;
        demo::createMainDatabase(p, profile);
        test::CanaryTable::plant(p, embedded());
        fb::Attachment att = fb::Attachment::attach(p, embedded());
        fb::Transaction tra = fb::Transaction::start(att);
        for (const char* sql :
             {"insert into kestros values ('HOSTIL-9001-A', current_date, '10:00:00', 9001, 1, 'primeira', 12.5, "
              "'SYSDBA', 'D1', 0, '', '')",
              "insert into kestros values ('HOSTIL-9001-B', current_date, '11:00:00', 9001, 1, 'segunda', 7.25, "
              "'SYSDBA', 'D2', 0, '', '')",
              "insert into kestros values ('HOSTIL-9002-A', current_date, '12:00:00', 9002, 1, 'outra', 100, "
              "'SYSDBA', 'D3', 0, '', '')"})
            fb::Statement::prepare(att, tra, sql).execute(tra, {});
        tra.commit();
        return p;
    }();
    return path;
}

// The payee snapshot as a host would write it: the hostile text as the name
// of payee 9001 or, when `asCode`, as the code (in a text column) of a payee.
void writePayees(const HostileText& hostile, bool asCode) {
    TableData t;
    t.addField(FieldDef{"CODIGO", asCode ? DataType::String : DataType::Integer, asCode ? 8000 : 0, 0, ""});
    t.addField(FieldDef{"NOME", DataType::String, 8000, 0, ""});
    t.addField(FieldDef{"PERCENTUAL", DataType::Float, 0, 0, ""});
    t.addField(FieldDef{"COD_FORNECEDOR", DataType::Integer, 0, 0, ""});
    if (asCode) {
        t.appendRow({Value(hostile.bytes), Value("CÓDIGO HOSTIL"), Value(0.0), Value()});
        t.appendRow({Value("9002"), Value("NORMAL"), Value(0.0), Value()});
    } else {
        t.appendRow({Value(kHostilePayee), Value(hostile.bytes), Value(0.0), Value()});
        t.appendRow({Value(9002), Value("NORMAL"), Value(0.0), Value()});
    }
    cache::saveSnapshot(t, qnv::kSnapshotPayees);
}

class HostileWindow : public ::testing::TestWithParam<std::tuple<HostileText, bool>> {
protected:
    static void SetUpTestSuite() {
        hostileDatabase();
        server_ = new test::InProcessWebServer;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        place_.writeHostSnapshots();
        if (multiTier()) {
            relay_.emplace(server_->port());
            place_.writeSettings({{"WebServerActive", "1"}, {"URLBase", relay_->url()}, {"WebServerTimeout", "20"}});
        }
        before_ = test::databaseFingerprint(hostileDatabase(), embedded());
    }
    void TearDown() override {
        // Whatever happened, the database is as it was: the window only reads.
        test::CanaryTable::expectUntouched(hostileDatabase(), embedded());
        EXPECT_EQ(test::databaseFingerprint(hostileDatabase(), embedded()), before_);
    }

    const HostileText& hostile() const { return std::get<0>(GetParam()); }
    bool multiTier() const { return std::get<1>(GetParam()); }

    void open() { window_.open(hostileDatabase()); }
    QComboBox& payees() const { return window_.control<QComboBox>("CFavorecidos"); }
    int entryStartingWith(const std::string& prefix) const {
        for (int i = 0; i < payees().count(); ++i)
            if (payees().itemText(i).toStdString().starts_with(prefix))
                return i;
        return -1;
    }
    void pick(int index) {
        payees().setCurrentIndex(index);
        emit payees().activated(index);
    }
    std::vector<std::string> statementsSent() const {
        return relay_ ? test::statementsIn(relay_->requests()) : std::vector<std::string>{};
    }

    static test::InProcessWebServer* server_;

    test::HostPlace place_;
    std::optional<test::FaultRelay> relay_;
    std::string before_;
    test::WindowHost window_; // last, so the window closes first
    test::MessageRecorder& messages_ = window_.messages;
};

test::InProcessWebServer* HostileWindow::server_ = nullptr;

// A payee's name is only ever shown: listed exactly as the snapshot holds it,
// and the entry still chooses exactly that payee's rows and balance.
TEST_P(HostileWindow, APayeeNameIsListedAsItIsAndChoosesItsOwnRows) {
    writePayees(hostile(), false);
    open();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;

    const int entry = entryStartingWith("9001 - ");
    ASSERT_GT(entry, 0);
    if (hostile().validUtf8) {
        EXPECT_EQ(payees().itemText(entry).toStdString(), "9001 - " + hostile().bytes);
    }
    pick(entry);

    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(window_.form()->Qry_Kestros().sql().at(2), "and (codigo_favorecido = 9001)");
    EXPECT_EQ(window_.form()->Qry_Kestros().recordCount(), 2u);
    // In both modes the query brings its balances with it.
    EXPECT_EQ(window_.control<QLabel>("LSaldoGeral").text().toStdString(),
              formatBalance(19.75, NumberSeparators{'.', ','}));

    if (multiTier()) {
        // The opening's refresh of the bank accounts, this query and its
        // balances' one lookup (the general balance with the entries of the
        // period on): nothing else.
        const std::vector<std::string> sent = statementsSent();
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0], "select * from contas_bancarias  ");
        EXPECT_TRUE(sent[1].starts_with("select * from kestros  where (data between '")) << sent[1];
        EXPECT_NE(sent[1].find(")  and (codigo_favorecido = 9001)  order by data, hora  "), std::string::npos)
            << sent[1];
        EXPECT_TRUE(sent[2].starts_with("select (select sum(valor) from kestros where (codigo_favorecido = 9001)), "
                                        "(select sum(valor) from kestros where (codigo_favorecido = 9001) and "
                                        "(data >= '"))
            << sent[2];
    }
}

// A payee code from the snapshot goes into the statement text, so anything
// but a whole number is refused, with the code shown, before any statement runs.
TEST_P(HostileWindow, APayeeCodeThatIsNoNumberIsRefusedBeforeAnythingRuns) {
    writePayees(hostile(), true);
    open();
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    const std::size_t sentAtOpening = statementsSent().size();
    int entry = -1;
    for (int i = 1; i < payees().count(); ++i)
        if (payees().itemText(i).endsWith(QStringLiteral("CÓDIGO HOSTIL")))
            entry = i;
    ASSERT_GT(entry, 0);
    pick(entry);

    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_TRUE(messages_.shown[0].text.starts_with("Código de favorecido inválido: '")) << messages_.shown[0].text;
    EXPECT_TRUE(messages_.shown[0].text.ends_with(kHint));
    EXPECT_FALSE(window_.form()->Qry_Kestros().isActive());
    EXPECT_EQ(statementsSent().size(), sentAtOpening) << "a statement was sent with the code";

    // The balances have no ledger to sum now, and fail before any lookup
    // could take the code.
    QMetaObject::invokeMethod(&window_.control<QLabel>("Label2"), "clicked");
    EXPECT_EQ(statementsSent().size(), sentAtOpening);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileWindow, ::testing::Combine(::testing::ValuesIn(test::hostileTexts()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<HostileText, bool>>& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_MultiTier" : "_Local");
    });

// The INI values of the opening: DBSuporte goes to the web server as the
// database of the bank-account refresh, byte for byte as the file has it (a
// Windows-1252 file included), or is refused before anything is sent;
// StoreDefault only ever chooses among the centres.
class HostileIni : public ::testing::TestWithParam<HostileText> {};

TEST_P(HostileIni, ValuesTravelAsTheFileHasThemOrAreRefused) {
    const HostileText& hostile = GetParam();
    test::HostPlace place;
    place.writeHostSnapshots();
    test::RecordingServer server;
    TableData accounts;
    accounts.addField(FieldDef{"CONTA", DataType::String, 20, 0, ""});
    server.respondWith(test::RecordingServer::reply(200, packet::encode(accounts)));
    const std::string file = "[General]\r\nWebServerActive=1\r\nURLBase=" + server.url() + "\r\nDBSuporte=" +
                             hostile.bytes + "\r\nStoreDefault=" + hostile.bytes + "\r\n";
    std::ofstream(place.settingsFile(), std::ios::binary | std::ios::trunc) << file;
    // What the INI reader makes of the line (blanks trimmed, a line break ends
    // it, a file that is no UTF-8 read as Windows-1252) is the value.
    const std::string value = IniFile::parse(file).readString("General", "DBSuporte", "");

    test::WindowHost window;
    window.open("principal.fdb");
    const test::MessageRecorder& messages = window.messages;

    const auto requests = server.requests();
    if (value.find('\0') != std::string::npos || !fitsWindows1252(value)) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.starts_with("O nome do banco de dados tem ")) << messages.shown[0].text;
        EXPECT_TRUE(requests.empty());
    } else {
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        ASSERT_EQ(requests.size(), 1u);
        std::string db;
        for (const auto& [name, v] : remote::formDecode(requests[0].body))
            if (name == "db")
                db = v;
        EXPECT_EQ(db, value);
        // On the wire, Windows-1252 bytes: the very bytes of a Windows file.
        if (!isValidUtf8(hostile.bytes) && hostile.bytes.find_first_of("\r\n") == std::string::npos) {
            EXPECT_EQ(utf8ToCp1252(db), hostile.bytes);
        }
        // No centre is called that, so the first one is chosen.
        EXPECT_EQ(window.control<QComboBox>("CCDs").currentText().toStdString(), "BORVEX");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileIni, ::testing::ValuesIn(test::hostileTexts()), test::hostileTextName);

} // namespace
} // namespace kestros
