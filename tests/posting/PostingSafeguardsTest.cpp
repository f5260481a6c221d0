// What the posting window does before it writes: the payee's balance now and
// after the entry, the question when the ledger already holds the same entry,
// and the warning when the entry changes a statement already issued, which
// the statement's record then keeps.
#include "PostingWindow.h"

#include "ledger/IssuedStatements.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace kestros {
namespace {

using Safeguards = test::PostingWindowTest;

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Gives a day as the window's messages write it. The offset counts from today, so shownDay(-12) is
// twelve days ago.
std::string shownDay(int daysFromToday) {
    return QDate::currentDate().addDays(daysFromToday).toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

// Takes the same offsets as shownDay, so a period and the text expected for it come from one pair
// of numbers.
DateTime dayFromToday(int days) {
    const QDate d = QDate::currentDate().addDays(days);
    return DateTime::fromDate(d.year(), d.month(), d.day());
}

// Writes a ledger row straight into the main database, past the window and its checks. The texts
// go into the SQL unescaped, so they must hold no apostrophe. valor carries its sign: negative for
// a debit, positive for a credit.
void seedEntry(const test::PostingDatabase& main, const char* coddh, int daysAgo, int payee, double valor,
               const char* documento, const char* historico) {
    main.run(std::string("insert into kestros (CODDH, DATA, HORA, CODIGO_FAVORECIDO, HISTORICO, VALOR, DOCUMENTO) "
                         "values ('") + coddh + "', current_date - " + std::to_string(daysAgo) + ", '10:00', " +
             std::to_string(payee) + ", '" + historico + "', " + std::to_string(valor) + ", '" + documento + "')");
}

// Takes its days as offsets, like dayFromToday; std::nullopt leaves the payee open. Code, rows and
// form are the same in each statement, so only payee, centre and period tell them apart.
IssuedStatement statementOf(const char* centre, std::optional<std::int32_t> payee, const char* entry, int fromDays,
                            int toDays) {
    IssuedStatement s;
    s.code = "K7M2Q-9XH4B";
    s.scope = StatementScope{centre, payee, dayFromToday(fromDays), dayFromToday(toDays)};
    s.payeeEntry = entry;
    s.rows = 3;
    s.form = kPrintedForm;
    return s;
}

TEST_F(Safeguards, TheBalanceLineFollowsThePayeeTheAmountAndTheKind) {
    // Payee 7 holds 1000,00 - 250,50 = 749,50; the row of payee 15 must stay out of that sum.
    seedEntry(world.main(), "A1", 40, 7, 1000.0, "X", "ANTIGO");
    seedEntry(world.main(), "A2", 3, 7, -250.5, "Y", "RECENTE");
    seedEntry(world.main(), "B1", 3, 15, -10.0, "Z", "OUTRO");
    open();
    const QLabel& line = control<QLabel>("LSaldoPrevisto");
    EXPECT_TRUE(line.text().isEmpty()) << "no payee yet";

    type("EFavorecido", q("7"));
    // The key goes to the box type() left focused and looks the code up. The amount is still zero,
    // so both figures agree.
    key(Qt::Key_Return);
    EXPECT_EQ(line.text(), q("Saldo atual: 749,50  →  após o lançamento: 749,50"));
    control<QLineEdit>("EValor").clear();
    type("EValor", q("150,00"));
    EXPECT_EQ(line.text(), q("Saldo atual: 749,50  →  após o lançamento: 599,50")) << "a debit by default";
    // The kind sets the sign: 749,50 - 150,00 = 599,50 becomes 749,50 + 150,00 = 899,50.
    pick("CDebCre", q("CRÉDITO"));
    EXPECT_EQ(line.text(), q("Saldo atual: 749,50  →  após o lançamento: 899,50"));

    // Amount and kind stay as they were: -10,00 + 150,00 = 140,00.
    pick("CFavorecidos", q("JOÃO D'ÁVILA"));
    EXPECT_EQ(line.text(), q("Saldo atual: -10,00  →  após o lançamento: 140,00")) << "another payee, by name";

    // Posted, the window empties; the same payee again shows the balance the post made.
    control<QLineEdit>("EHistorico").setText(q("PGTO"));
    control<QLineEdit>("CCentroCustos1").setText(q("2.01.1 - Comissões"));
    pick("CMovimento", q("CAIXA GERAL"));
    type("EDocumento", q("NOVO"));
    click("BtOk");
    // What follows << is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    ASSERT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_TRUE(line.text().isEmpty());
    type("EFavorecido", q("15"));
    key(Qt::Key_Return);
    // The stored credit is now part of the balance, and the emptied amount adds nothing to it.
    EXPECT_EQ(line.text(), q("Saldo atual: 140,00  →  após o lançamento: 140,00"));
}

TEST_F(Safeguards, TheSameEntryWithinThirtyDaysIsAskedAboutAndNoKeepsEverything) {
    // Only one of these is the same entry: same payee, amount with its sign, document, within 30 days.
    seedEntry(world.main(), "IGUAL", 12, 7, -150.0, "NF 1", "PGTO DE MARÇO");
    // Each row from here on differs from the new entry in one point; this one lies 31 days back,
    // one past the limit.
    seedEntry(world.main(), "ANTIGO", 31, 7, -150.0, "NF 1", "FORA DO PRAZO");
    seedEntry(world.main(), "CREDITO", 2, 7, 150.0, "NF 1", "OUTRO SINAL");
    seedEntry(world.main(), "CENTAVO", 2, 7, -150.01, "NF 1", "OUTRO VALOR");
    seedEntry(world.main(), "DOC", 2, 7, -150.0, "NF 2", "OUTRO DOCUMENTO");
    seedEntry(world.main(), "OUTRO", 2, 15, -150.0, "NF 1", "OUTRO FAVORECIDO");
    open();
    fillValidEntry(q("NF 1"));
    const EntryFields typed = window->fields();

    // The answer is set before the click, because the question is asked and answered within it.
    messages.answers = {Answer::No};
    click("BtOk");
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text,
              "Já existe um lançamento igual em " + shownDay(-12) + " (PGTO DE MARÇO). Lançar mesmo assim?");
    EXPECT_EQ(messages.asked[0].buttons, QuestionButtons::YesNoDefaultNo);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->fields().historico, typed.historico);
    EXPECT_EQ(window->fields().documento, typed.documento);
    EXPECT_EQ(window->fields().valor, typed.valor);
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 6) << "nothing written";
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), 0);

    messages.answers = {Answer::Yes};
    click("BtOk");
    // The recorder still holds the first question, so the second try brings the count to two.
    EXPECT_EQ(messages.asked.size(), 2u);
    EXPECT_TRUE(reported.empty()) << reported.front();
    // The date condition leaves out the older rows seeded with the same document.
    EXPECT_EQ(world.main().count("select count(*) from kestros where data = current_date and documento = 'NF 1'"), 1);
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), 1);
}

TEST_F(Safeguards, AnEntryInsideAnIssuedStatementsPeriodWarnsAndTheRecordKeepsIt) {
    const IssuedStatements record(rig->supportDb);
    // Today, offset 0, lies within -20 to 5 but not within -40 to -1. The affected statement goes
    // first, since it is checked below as row 0.
    record.record({statementOf("BORVEX", 7, "0007 - ANA", -20, 5),     // changed by today's entry
                   statementOf("BORVEX", 15, "0015 - JOÃO", -20, 5),   // another payee
                   statementOf("BORVEX", 7, "0007 - ANA", -40, -1),    // a period that ended yesterday
                   statementOf("NORTE", std::nullopt, "TODOS", -20, 5)}); // another centre
    open();
    fillValidEntry(q("NF 9"));

    messages.answers = {Answer::No};
    click("BtOk");
    ASSERT_EQ(messages.asked.size(), 1u);
    // The day of issue is today, as record() ran within this test; the payee appears as the
    // statement's payeeEntry text.
    EXPECT_EQ(messages.asked[0].text, "Este lançamento altera o extrato emitido em " + shownDay(0) +
                                          " para 0007 - ANA (período " + shownDay(-20) + " até " + shownDay(5) +
                                          ").\n\nLançar mesmo assim?");
    EXPECT_EQ(messages.asked[0].buttons, QuestionButtons::YesNoDefaultNo);
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 0);

    messages.answers = {Answer::Yes};
    click("BtOk");
    EXPECT_TRUE(reported.empty()) << reported.front();
    const auto posted = world.main().records("select CODDH from kestros");
    ASSERT_EQ(posted.size(), 1u);
    const auto records = world.support().records("select FAVORECIDO, CENTRO, DATA_FINAL, ALTERADO_POR, "
                                                 "ALTERADO_EM from extratos_emitidos order by ID");
    ASSERT_EQ(records.size(), 4u);
    // The statement's record points to the entry by its CODDH, which is made during the post and
    // so has to be read back from the ledger.
    EXPECT_EQ(records[0].at("ALTERADO_POR").asString(), posted[0].at("CODDH").asString());
    EXPECT_FALSE(records[0].at("ALTERADO_EM").isNull());
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_TRUE(records[i].at("ALTERADO_EM").isNull()) << i;
}

} // namespace
} // namespace kestros
