// "Estornar lançamento" on a row of the main window's grid, opened by
// CallProc over the demo databases, locally and through the web server: the
// counter-entry and its cash-book counter-record are written together, read
// back by isql-fb; the menu then says why neither row can be reversed again;
// a statement issued over today is warned about and its record keeps it.
#include "ExternalReaders.h"
#include "ModuleTestWorld.h"
#include "RecordedHostCalls.h"
#include "ReportWindow.h"
#include "WindowHost.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "ledger/IssuedStatements.h"
#include "ledger/widgets/LedgerGrid.h"
#include "module/UKestros.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QDateEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kestros {
namespace {

using test::waitFor;
using test::whenShown;

enum class Mode { Local, MultiTier };

// A payment posted two days ago with its cash-book record, the stamp shared,
// and a history long enough that the reversal's must be cut.
constexpr const char* kOriginal = "202401020304050603PL";
// Only the last two characters differ from kOriginal: PL marks the kestros row and MV the
// caixaempresarial row. The test derives the counter-record's key by the same rule.
constexpr const char* kOriginalCashBook = "202401020304050603MV";
// The prefix has 16 characters, and 16 + 84 = 100, so any text put in front must push some of it
// out.
const std::string kHistory = "PGTO DE KESTRO: " + std::string(84, 'X'); // 100 characters, the column's width

// Uses an attachment of its own and commits, so the window's connection, opened later, finds the
// rows.
void runOn(const std::string& database, const std::string& sql) {
    fb::Attachment att = fb::Attachment::attach(database, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

// The day-first form in which the window's questions and menu texts show dates.
std::string today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString(); }
// The year-first form in which isql-fb prints a date column.
std::string isoToday() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

// Plants an original entry and its cash-book record, then opens the main window on them in the
// mode under test. The helpers find rows through the form's ledger query and drive the grid's
// popup menu as a user would.
class ReversalFromMainWindow : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        // The recorder is shared by the whole program, so calls left by an earlier test are
        // removed first.
        test::recordedHostCalls().clear();
        // Takes a payee the demo data already has, the active one with the lowest code, and
        // front() relies on there being one.
        payee_ = test::textsOf(borvex_.database,
                               "select first 1 codigo from favorecidos_kestros where ativo = 'SIM' order by codigo")
                     .front();
        // The ledger holds the payment as -80, with the sign in VALOR. Two days back keeps it
        // inside the range queried below.
        runOn(borvex_.database, "insert into kestros (CODDH, DATA, HORA, CODIGO_FAVORECIDO, HISTORICO, VALOR, "
                                "USUARIO, DOCUMENTO, CENTRO_CUSTO) values ('" + std::string(kOriginal) +
                                    "', current_date - 2, '10:00', " + payee_ + ", '" + kHistory +
                                    "', -80, 'ANA', 'NF 77', '2.01.01.001')");
        // The cash book holds the same payment as a positive 80 with DÉBITO as its direction, so a
        // reversal has to change the sign in one table and the word in the other.
        runOn(borvex_.database,
              "insert into caixaempresarial (DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, DESCRICAO, MOVIMENTO, "
              "ORIGEM, NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, FECHADO, CODDH, CENTRO_CUSTO, PREST, "
              "PEDIDO, NOME_BANCO, AGENCIA, CONTA, CD) values (current_date - 2, current_timestamp, 'ANA', 'DÉBITO', "
              "'SIM', 80, '" + kHistory + "', 'CAIXA GERAL', 'COMISSAO', '0', 3007, 'NÃO', 'NF 77', 'P', 'NÃO', '" +
                  std::string(kOriginalCashBook) + "', '2.01.01.001', 0, 0, '', '', '', 'BORVEX')");

        // Snapshots and settings must be in place before the window opens, because the form's mode
        // is already checked right after opening.
        place_.writeHostSnapshots();
        if (GetParam() == Mode::MultiTier) {
            // The server starts first since its port is only known then and goes into URLBase.
            server_ = std::make_unique<test::InProcessWebServer>();
            place_.writeSettings({{"WebServerActive", "1"}, {"URLBase", "http://127.0.0.1:" + std::to_string(server_->port())}});
        }
        window_ = std::make_unique<test::WindowHost>();
        form_ = &window_->open(borvex_.database);
        // Without this check a MultiTier run that had opened the database locally could pass and
        // prove nothing about the web server.
        ASSERT_EQ(form_->AIBQNV().isMultiTier(), GetParam() == Mode::MultiTier);
        // Starting three days back brings in the original, dated two days ago. The grid is filled
        // by the click on BtConsultar.
        window_->control<QDateEdit>("Data1").setDate(QDate::currentDate().addDays(-3));
        window_->click("BtConsultar");
    }

    // The grid's row of an entry, in the order shown.
    int rowOf(const std::string& coddh) const {
        TTavikIBQuery& ledger = form_->Qry_Kestros();
        // Walks the form's own query, so its current record moves. recNo counts from 1 and grid
        // rows from 0, hence the minus one: the first record gives row 0. An entry not found gives
        // -1.
        for (ledger.first(); !ledger.eof(); ledger.next())
            if (ledger.fieldByName("CODDH").asString() == coddh)
                return ledger.recNo() - 1;
        return -1;
    }
    // rfind with position 0 tests only the start of the text. The first match is returned, so the
    // answer is clear only while the ledger shows a single reversal; an empty string means none.
    std::string reversalIdentifier() const {
        TTavikIBQuery& ledger = form_->Qry_Kestros();
        for (ledger.first(); !ledger.eof(); ledger.next())
            if (ledger.fieldByName("HISTORICO").asString().rfind("ESTORNO DE ", 0) == 0)
                return ledger.fieldByName("CODDH").asString();
        return {};
    }

    // A right click on the row: the grid's popup menu, handed to `act`.
    void popupOn(int row, const std::function<void(QMenu&, QAction&)>& act) {
        auto& grid = window_->control<LedgerGrid>("Grade");
        const QModelIndex index = grid.model()->index(row, 1);
        // Scrolling comes first because visualRect is empty for a cell outside the visible area,
        // and the click would then miss the row.
        grid.scrollTo(index);
        const QPoint at = grid.visualRect(index).center();
        bool shown = false;
        // Armed before the event is sent, so the menu is caught when it appears. The callback
        // writes to the local flag, which is read once sendEvent returns.
        whenShown<QMenu>([&](QMenu& menu) {
            shown = true;
            QAction* estornar = menu.findChild<QAction*>(QStringLiteral("Estornar1"));
            // A failed ASSERT in here leaves only the lambda: act is skipped, but the test itself
            // goes on.
            ASSERT_NE(estornar, nullptr);
            act(menu, *estornar);
        });
        // visualRect works in viewport coordinates, so the event is built for and sent to the
        // viewport, not to the grid.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &click);
        EXPECT_TRUE(shown) << "no popup menu";
    }

    const demo::DemoCentre& borvex_ = test::demoCentre("BORVEX");
    std::string payee_;
    test::HostPlace place_;
    // Declared before window_ and so destroyed after it, which keeps the server running until the
    // window has closed its connections.
    std::unique_ptr<test::InProcessWebServer> server_;
    std::unique_ptr<test::WindowHost> window_;
    // Points into what window_ owns and must not be used after window_.reset().
    TFormPrincipal* form_ = nullptr;
};

// Records an issued statement, reverses the original through the menu, checks the questions asked,
// tries both rows again, and finally compares the stored rows with the originals.
TEST_P(ReversalFromMainWindow, WritesBothCounterRecordsAndCannotBeRepeated) {
    // A statement of every payee issued over today: the reversal changes it.
    IssuedStatement issued;
    issued.code = "K7M2Q-9XH4B";
    const QDate d = QDate::currentDate();
    const DateTime now = DateTime::fromDate(d.year(), d.month(), d.day());
    // The scope runs from seven days ago to today with no payee named, so the counter-entry, dated
    // today, falls inside it.
    issued.scope = StatementScope{"BORVEX", std::nullopt, DateTime{now.days - 7, 0}, now};
    issued.payeeEntry = "TODOS";
    issued.form = kPrintedForm;
    IssuedStatements(form_->DBSuporte()).record({issued});

    const int row = rowOf(kOriginal);
    ASSERT_GE(row, 0);
    // Answers are used in the order the questions come: first the reversal itself, then the
    // warning about the issued statement.
    window_->messages.answers = {Answer::Yes, Answer::Yes};
    popupOn(row, [](QMenu& menu, QAction& estornar) {
        EXPECT_TRUE(estornar.isEnabled());
        EXPECT_EQ(estornar.text(), QStringLiteral("Estornar lançamento"));
        // Clicks the item's rectangle inside the menu, so a disabled or hidden item would not be
        // triggered as it could be by calling the action directly.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&estornar).center());
    });
    const auto& asked = window_->messages.asked;
    ASSERT_EQ(asked.size(), 2u);
    // Only the beginning is compared, so the question may go on after this. The amount is shown
    // with a decimal comma.
    EXPECT_EQ(asked[0].text.rfind("Estornar o lançamento " + std::string(kOriginal) + " (" + kHistory + ", -80,00)?", 0), 0u)
        << asked[0].text;
    EXPECT_EQ(asked[0].buttons, QuestionButtons::YesNoDefaultNo);
    EXPECT_EQ(asked[1].text.rfind("Este lançamento altera o extrato emitido em " + today() + " para TODOS", 0), 0u)
        << asked[1].text;
    EXPECT_TRUE(window_->messages.shown.empty()) << window_->messages.shown.front().text;

    // The ledger was queried again: the counter-entry is in the grid.
    const std::string reversal = reversalIdentifier();
    // The identifier is an 18-character stamp plus two letters. This has to be an ASSERT, because
    // substr(18) on an empty string would throw.
    ASSERT_EQ(reversal.size(), 20u) << "not in the grid";
    EXPECT_EQ(reversal.substr(18), "PL");
    // The statement recorded above must now name the reversal as the entry that altered it.
    EXPECT_EQ(test::countOf(test::demoWorld().supportDatabase,
                            "select count(*) from extratos_emitidos where alterado_por = '" + reversal + "'"),
              1);

    // Neither row can be reversed again, and the menu says why.
    popupOn(rowOf(kOriginal), [](QMenu& menu, QAction& estornar) {
        EXPECT_FALSE(estornar.isEnabled());
        EXPECT_EQ(estornar.text().toStdString(), "Estornar lançamento (já estornado em " + today() + ")");
        menu.close();
    });
    popupOn(rowOf(reversal), [](QMenu& menu, QAction& estornar) {
        EXPECT_FALSE(estornar.isEnabled());
        EXPECT_EQ(estornar.text().toStdString(), "Estornar lançamento (este lançamento é um estorno)");
        menu.close();
    });
    EXPECT_EQ(window_->messages.asked.size(), 2u) << "nothing more asked";

    // Read back by isql-fb once the module and the web server have let the file go.
    window_.reset();
    server_.reset();
    // Ordering by valor fixes the positions: -80 comes first as the original, 80 second as the
    // counter-entry.
    const auto ledger = test::isqlRows(borvex_.database,
                                       "select coddh, data, codigo_favorecido, historico, valor, usuario, documento, "
                                       "centro_custo from kestros where coddh in ('" + std::string(kOriginal) + "', '" +
                                           reversal + "') order by valor;");
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].at("CODDH"), kOriginal) << "the original stays";
    EXPECT_DOUBLE_EQ(std::stod(ledger[0].at("VALOR")), -80.0);
    const auto& counter = ledger[1];
    EXPECT_DOUBLE_EQ(std::stod(counter.at("VALOR")), 80.0);
    EXPECT_EQ(counter.at("DATA"), isoToday());
    EXPECT_EQ(counter.at("CODIGO_FAVORECIDO"), payee_);
    // The new prefix takes 11 + 20 + 2 = 33 characters, so the full text would be 133 long and
    // only the first 67 characters of the old history remain.
    EXPECT_EQ(counter.at("HISTORICO"), ("ESTORNO DE " + std::string(kOriginal) + ": " + kHistory).substr(0, 100))
        << "cut to the column's width";
    EXPECT_EQ(counter.at("USUARIO"), "SYSDBA") << "the session's user";
    EXPECT_EQ(counter.at("DOCUMENTO"), "NF 77");
    EXPECT_EQ(counter.at("CENTRO_CUSTO"), "2.01.01.001");

    // Swapping PL for MV on the same stamp shows that both counter-records were written as a pair.
    const std::string counterCashBook = reversal.substr(0, 18) + "MV";
    const auto cashBook = test::isqlRows(borvex_.database,
                                         "select coddh, data, deb_cre, valor, descricao, cod_fornecedor, documento, cd "
                                         "from caixaempresarial where coddh in ('" + std::string(kOriginalCashBook) +
                                             "', '" + counterCashBook + "') order by deb_cre;");
    ASSERT_EQ(cashBook.size(), 2u);
    EXPECT_EQ(cashBook[0].at("CODDH"), counterCashBook) << "CRÉDITO first";
    EXPECT_EQ(cashBook[0].at("DEB_CRE"), "CRÉDITO") << "the direction swapped";
    EXPECT_DOUBLE_EQ(std::stod(cashBook[0].at("VALOR")), 80.0) << "never negative: DEB_CRE carries the sign";
    EXPECT_EQ(cashBook[0].at("DESCRICAO"), counter.at("HISTORICO"));
    // The supplier comes from the planted cash-book row, which holds 3007 whichever payee was
    // picked in SetUp.
    EXPECT_EQ(cashBook[0].at("COD_FORNECEDOR"), "3007");
    EXPECT_EQ(cashBook[0].at("DOCUMENTO"), "NF 77");
    EXPECT_EQ(cashBook[0].at("CD"), "BORVEX");
    EXPECT_EQ(cashBook[1].at("CODDH"), kOriginalCashBook);
    EXPECT_EQ(cashBook[1].at("DEB_CRE"), "DÉBITO");
}

// Refusing the first question must end the matter: no second question, and no counter-record in
// either table.
TEST_P(ReversalFromMainWindow, NoWritesNothing) {
    window_->messages.answers = {Answer::No};
    popupOn(rowOf(kOriginal), [](QMenu& menu, QAction& estornar) {
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&estornar).center());
    });
    EXPECT_EQ(window_->messages.asked.size(), 1u);
    EXPECT_EQ(reversalIdentifier(), "");
    // Counts in the database itself, since an unchanged grid could also mean that the ledger was
    // not queried again.
    EXPECT_EQ(test::countOf(borvex_.database, "select count(*) from kestros where historico starting with 'ESTORNO'"), 0);
    EXPECT_EQ(test::countOf(borvex_.database, "select count(*) from caixaempresarial where descricao starting with 'ESTORNO'"),
              0);
}

// The last argument names each run, giving for example
// Modes/ReversalFromMainWindow.NoWritesNothing/Local. Any mode other than Local is called
// MultiTier, so a third one would need a name here.
INSTANTIATE_TEST_SUITE_P(Modes, ReversalFromMainWindow, ::testing::Values(Mode::Local, Mode::MultiTier),
                         [](const ::testing::TestParamInfo<Mode>& p) { return p.param == Mode::Local ? "Local" : "MultiTier"; });

} // namespace
} // namespace kestros
