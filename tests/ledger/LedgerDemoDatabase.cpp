/*
 * Creates a Firebird demo database in a temporary folder and adds hand-written entries with known
 * amounts. The constructor works in a fixed order: generate the data, find a busy payee code from
 * 10000 on, then insert rows under that code's first four digits. Each statement runs on its own
 * attachment and transaction and is committed before the next one starts.
 */
#include "LedgerDemoDatabase.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schema/DemoData.h"

#include <stdexcept>

namespace kestros::test {

// Built on the first call and shared by the whole process, so whatever a test writes through run()
// stays there for later tests.
const LedgerDemoDatabase& LedgerDemoDatabase::instance() {
    static const LedgerDemoDatabase db;
    return db;
}

// path_ is made from dir_, so dir_ must stay declared before it in the class.
LedgerDemoDatabase::LedgerDemoDatabase() : path_((dir_ / "kestros_demo.fdb").string()) {
    demo::MainProfile profile;
    profile.today = DateTime::fromDate(2024, 3, 15);
    profile.months = 2;
    profile.payees = 24;
    demo::createMainDatabase(path_, profile);
    first_ = DateTime::fromDate(2024, 2, 20);
    last_ = profile.today;

    // Picks the code with the most entries in the period. The dates repeat first_ and last_ as
    // text and must change together with them.
    const TableData big = fetch("select first 1 codigo_favorecido from kestros where codigo_favorecido >= 10000 "
                                "and data between '02/20/2024' and '03/15/2024' "
                                "group by codigo_favorecido order by count(*) desc");
    if (big.rowCount == 0)
        throw std::runtime_error("the demo database has no payee code from 10000 on");
    longCode_ = big.value(0, 0).asInteger();
    // For example, 12345 gives 1234.
    cutCode_ = std::stoi(std::to_string(longCode_).substr(0, 4));
    const std::string cut = std::to_string(cutCode_);
    // The generator may already have made a payee with this code; matching on codigo then updates
    // it instead of adding a second.
    run("update or insert into favorecidos_kestros (codigo, nome, percentual, ativo) values (" + cut +
        ", 'ZULMIRA CORTADA', 2, 'SIM') matching (codigo)");
    // Each string gives coddh, data, hora, valor and venda in that order. The row at 23:59:59 on
    // the last day shows up a period that ends at midnight too early.
    const char* rows[] = {
        "'2024022108000000001PL', '02/21/2024', '08:00:00', 100.0, null",
        "'2024022208000000002PL', '02/22/2024', '08:00:00', 40.0, 0",
        "'2024022308000000003PL', '02/23/2024', '08:00:00', -15.5, -200",
        "'2024022408000000004PL', '02/24/2024', '08:00:00', 12.25, 490",
        "'2024031508000000005PL', '03/15/2024', '23:59:59', 0.01, 1",
        "'2024010508000000006PL', '01/05/2024', '08:00:00', 1000.0, 50", // before the period: general only
    };
    for (const char* r : rows)
        run("insert into kestros (coddh, data, hora, valor, venda, codigo_favorecido, historico, usuario) values (" +
            std::string(r) + ", " + cut + ", 'AJUSTE MANUAL', 'TESTE')");
    // June 2023, away from every other period and under a code of their own:
    // entries of one moment, given out of the order of their identifiers, a
    // NULL amount and a NULL time.
    const char* sameMoment[] = {
        "'2023052010000000001PL', '05/20/2023', '10:00:00', 500.0",  // before June: the opening balance
        "'2023061009000000003PL', '06/10/2023', '09:00:00', 30.0",
        "'2023061009000000001PL', '06/10/2023', '09:00:00', -10.0",
        "'2023061009000000002PL', '06/10/2023', '09:00:00', null",
        "'2023061009000000004PL', '06/10/2023', '09:00:00', 7.25",
        "'2023061000000000009PL', '06/10/2023', null, -1.5",
        "'2023061108000000001PL', '06/11/2023', '08:00:00', 100.0",
        "'2023061108000000000PL', '06/11/2023', '08:00:00', -40.0",
    };
    // The June amounts make 30 - 10 + 7.25 - 1.5 + 100 - 40 = 85.75, so after the 500 from May the
    // balance closes at 585.75.
    for (const char* r : sameMoment)
        run("insert into kestros (coddh, data, hora, valor, codigo_favorecido, historico, usuario) values (" +
            std::string(r) + ", 8888, 'MESMO MOMENTO', 'TESTE')");
}

void LedgerDemoDatabase::configure(TTavikIBDatabase& db) const {
    db.setDatabaseName(path_);
    db.params() = {"user_name=SYSDBA", "password=masterkey"};
}

// The rows are all fetched into the table before the commit ends the transaction they are read in.
TableData LedgerDemoDatabase::fetch(const std::string& sql) const {
    fb::Attachment att = fb::Attachment::attach(path_, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    TableData rows = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    return rows;
}

// Without the commit, the next call, on its own attachment, would not see the change. If the
// statement throws, the commit is never reached.
void LedgerDemoDatabase::run(const std::string& sql) const {
    fb::Attachment att = fb::Attachment::attach(path_, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

} // namespace kestros::test
