/*
 * Creates a Firebird file with demo entries, hand-written rows and hostile texts, and answers
 * queries on it for the tests. One instance is built at the first call and shared by the process,
 * so a test has to leave the data as it was: it takes fingerprint() before acting and passes it to
 * expectUnchanged() afterwards. The query and insert helpers open an attachment and a transaction
 * of their own and commit before returning, so no connection stays open between calls.
 */
#include "FilterLedgerDatabase.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schema/DemoData.h"
#include "support/HostileInput.h"

#include <gtest/gtest.h>

namespace kestros::test {

const FilterLedgerDatabase& FilterLedgerDatabase::instance() {
    // Initialised once, even if several threads arrive together; if the constructor throws, the
    // next call tries again.
    static const FilterLedgerDatabase db;
    return db;
}

// path_ is computed from dir_, so dir_ must stay declared before it in the class.
FilterLedgerDatabase::FilterLedgerDatabase() : path_((dir_ / "kestros_filter.fdb").string()) {
    demo::MainProfile profile;
    profile.today = DateTime::fromDate(2012, 12, 20);
    profile.months = 2;
    profile.payees = 12;
    demo::createMainDatabase(path_, profile);

    // Each string is pasted into a VALUES list, so its apostrophes are already doubled: 'D''AVILA'
    // is stored as D'AVILA. Dates are month first. H08, on 30 November, lies inside the period
    // counted below, while H09, on 2 January 2013, lies outside it.
    const char* rows[] = {
        // coddh, data, hora, lote, historico, valor, venda
        "'H01', '12/03/2012', '08:30:00', 12, 'JOAO DA SILVA', 150, 10",
        "'H02', '12/04/2012', '09:15:00', 120, 'PAGTO JOAO', -50, null",
        "'H03', '12/05/2012', '08:30:00', 512, 'D''AVILA', 100.5, 0",
        "'H04', '12/06/2012', '10:00:00', 7, 'X'') OR (1=1) --', 1, 1",
        "'H05', '12/07/2012', '11:00:00', 7, 'X'' OR ''1''=''1', 2, 2",
        "'H06', '12/31/2012', '23:59:59', 7, 'A''; DELETE FROM CANARY; --', 3, 3",
        "'H07', '12/01/2012', '00:00:00', 8, null, 4, -1",
        "'H08', '11/30/2012', '08:30:00', 12, 'ROTA 12 :XDATA1', 5, 5",
        "'H09', '01/02/2013', '08:30:00', 12, 'JOAO DEPOIS DO PERIODO', 6, 6",
        "'H10', '12/08/2012', '14:00:00', 9, '\":X', 7, 7",
        "'H11', '12/09/2012', '15:00:00', 9, 'A :XDATA1 OR 1=1 OR :XDATA2 B', 8, 8",
    };
    for (const char* r : rows)
        run("insert into kestros (coddh, data, hora, lote, historico, valor, venda, codigo_favorecido, usuario) "
            "values (" + std::string(r) + ", " + std::to_string(kHandPayee) + ", 'TESTE')");
    test::CanaryTable::plant(path_, demo::embeddedOptions());

    // Each hostile text the column can hold, stored through a bound parameter:
    // what a filter on it must find, byte for byte.
    fb::Attachment att = fb::Attachment::attach(path_, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement insert = fb::Statement::prepare(
        att, tra,
        "insert into kestros (coddh, data, hora, lote, historico, valor, codigo_favorecido, usuario) "
        "values (?, '12/10/2012', '12:00:00', 99, ?, 1, " + std::to_string(kHandPayee) + ", 'TESTE')");
    int n = 0;
    for (const test::HostileText& t : test::hostileTexts()) {
        // Skipped texts are counted too, so the number in HX3 is the text's place in the list.
        ++n;
        // The limit is in bytes; UTF-8 text of at most 100 bytes never has more than 100
        // characters.
        if (t.validUtf8 && !t.hasNul && t.bytes.size() <= 100)
            insert.execute(tra, {{DataType::String, Value("HX" + std::to_string(n))}, {DataType::String, Value(t.bytes)}});
    }
    // The rows become visible to other connections only with this commit.
    tra.commit();
}

void FilterLedgerDatabase::configure(TTavikIBDatabase& db) const {
    db.setDatabaseName(path_);
    db.params() = {"user_name=SYSDBA", "password=masterkey"};
}

TableData FilterLedgerDatabase::fetch(const std::string& sql) const {
    fb::Attachment att = fb::Attachment::attach(path_, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    TableData rows = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    return rows;
}

std::int64_t FilterLedgerDatabase::countInPeriod(const std::string& condition) const {
    // The parentheses keep an OR inside the condition from reaching past the period. The dates
    // repeat firstDay() and lastDay() and must change with them.
    return fetch("select count(*) from kestros where data between '2012-11-01' and '2012-12-31' and (" + condition +
                 ")")
        .value(0, 0)
        .asInt64();
}

// Does not go through fetch(), which binds no parameters. The text travels outside the SQL, so its
// apostrophes need no doubling.
std::int64_t FilterLedgerDatabase::countInPeriod(const std::string& condition, const std::string& text) const {
    fb::Attachment att = fb::Attachment::attach(path_, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    const TableData rows =
        fb::Statement::prepare(att, tra,
                               "select count(*) from kestros where data between '2012-11-01' and '2012-12-31' and (" +
                                   condition + ")")
            .fetchAll(tra, {fb::BoundParam{DataType::String, Value(text)}});
    tra.commit();
    return rows.value(0, 0).asInt64();
}

std::string FilterLedgerDatabase::fingerprint() const {
    return test::databaseFingerprint(path_, demo::embeddedOptions());
}

void FilterLedgerDatabase::expectUnchanged(const std::string& before) const {
    // The canary is checked on its own first, so damage to it is reported apart from a general
    // difference.
    test::CanaryTable::expectUntouched(path_, demo::embeddedOptions());
    EXPECT_EQ(fingerprint(), before) << "the database changed";
}

// Const because it changes the file and not this object. It binds nothing, so the SQL must already
// hold its values.
void FilterLedgerDatabase::run(const std::string& sql) const {
    fb::Attachment att = fb::Attachment::attach(path_, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

} // namespace kestros::test
