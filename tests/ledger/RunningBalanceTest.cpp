#include "LedgerOnDemo.h"

#include "ledger/ColumnSort.h"
#include "ledger/OpeningBalance.h"
#include "ledger/RunningBalance.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace kestros {
namespace {

// The balances Firebird's own window function gives, by CODDH, through
// isql-fb: the entries of June 2023 in date, time and identifier order, on
// top of everything dated before June. `condition` narrows the rows summed.
std::map<std::string, double> isqlRunningBalances(const std::string& database, const std::string& condition) {
    const std::string sql = "set heading off;\n"
                            "select k.coddh, (select coalesce(sum(valor), 0) from kestros where data < '06/01/2023') "
                            "+ coalesce(sum(k.valor) over (order by k.data, k.hora, k.coddh), 0) "
                            "from kestros k where k.data between '06/01/2023' and '06/30/2023'" +
                            condition + ";\n";
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           QStringLiteral("-password"), QStringLiteral("masterkey"),
                                           QString::fromStdString(database)});
    EXPECT_TRUE(isql.waitForStarted(30000));
    isql.write(QByteArray::fromStdString(sql));
    isql.closeWriteChannel();
    EXPECT_TRUE(isql.waitForFinished(60000));
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    std::map<std::string, double> balances;
    std::istringstream lines(isql.readAllStandardOutput().toStdString());
    std::string coddh;
    double balance = 0;
    while (lines >> coddh >> balance)
        balances[coddh] = balance;
    return balances;
}

class RunningBalanceOnDemo : public test::LedgerOnDemo {
protected:
    // The ledger of June 2023 for every payee, and what it carried in.
    double openJune() {
        prepareLedgerStatement(q, 0, "", test::LedgerDemoDatabase::sameMomentFirst(),
                               test::LedgerDemoDatabase::sameMomentLast());
        q.open();
        return carriedBalances(db, 0, "", test::LedgerDemoDatabase::sameMomentFirst()).opening;
    }

    // Every visible row's balance against Firebird's, by identifier.
    void expectBalances(const RunningBalance& balance, const std::map<std::string, double>& expected) {
        ASSERT_EQ(q.recordCount(), expected.size());
        const Field& coddh = q.fieldByName("CODDH");
        for (q.first(); !q.eof(); q.next()) {
            const auto want = expected.find(coddh.asString());
            ASSERT_NE(want, expected.end()) << coddh.asString();
            const auto got = balance.afterDataRow(*q.currentDataRow());
            ASSERT_TRUE(got.has_value()) << coddh.asString();
            EXPECT_NEAR(*got, want->second, 1e-6) << coddh.asString();
        }
    }
};

TEST_F(RunningBalanceOnDemo, IsFirebirdsWindowFunctionUnderAnySortAndSumsOnlyTheRowsShown) {
    // isql-fb attaches to the file itself: it runs before this process does.
    const std::map<std::string, double> all = isqlRunningBalances(demo.path(), "");
    const std::map<std::string, double> credits = isqlRunningBalances(demo.path(), " and k.valor > 0");
    ASSERT_EQ(all.size(), 7u) << "the entries of June 2023";

    const double opening = openJune();
    const RunningBalance inTime = RunningBalance::of(q, opening);
    expectBalances(inTime, all);
    EXPECT_DOUBLE_EQ(inTime.opening(), opening);
    EXPECT_NEAR(inTime.closing(), all.at("2023061108000000001PL"), 1e-6) << "the last moment's last identifier";

    // Each row keeps the balance of its place in time, however the rows are sorted.
    sortByField(q, "HISTORICO", true);
    expectBalances(RunningBalance::of(q, opening), all);
    sortByField(q, "VALOR");
    expectBalances(RunningBalance::of(q, opening), all);

    // A filter in memory: the balance runs over the rows shown only, from the same opening.
    q.setFilter("VALOR > 0");
    q.setFiltered(true);
    const RunningBalance shown = RunningBalance::of(q, opening);
    expectBalances(shown, credits);
    q.setFiltered(false);
    EXPECT_FALSE(shown.afterDataRow(*q.currentDataRow() + 1000).has_value());
}

TEST(RunningBalance, NeedsAnOpenLedgerWithAmounts) {
    MemTable closed;
    EXPECT_THROW(RunningBalance::of(closed, 0), DataSetError);
    TableData t;
    t.addField({"DATA", DataType::Date, 0, 0, {}});
    t.appendRow({DateTime::fromDate(2024, 1, 1)});
    MemTable noAmounts;
    noAmounts.loadData(std::move(t));
    EXPECT_THROW(RunningBalance::of(noAmounts, 0), DataSetError);
}

} // namespace
} // namespace kestros
