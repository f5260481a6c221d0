// The plain parts of the view of every centre at once: the rows of several
// centres merged in time order, the payees of several centres by name, and
// the balances of every centre with each one's share.
#include "data/dataset/MemTable.h"
#include "ledger/AllCentresBalances.h"
#include "ledger/LedgerQuery.h"
#include "ledger/MergedLedger.h"
#include "ledger/PayeesByName.h"
#include "data/tavik/TTavikIBQuery.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kestros {
namespace {

// Rows give their dates as offsets from this day, so day 1 is 5 March 2024.
const DateTime kDay = DateTime::fromDate(2024, 3, 4);

struct Row {
    const char* coddh;
    std::optional<int> day; // days after kDay; nullopt for NULL
    std::optional<int> hour;
    double valor;
    // Rows that leave this out, such as {"A2", 0, 10, -30}, get a sale of zero, not NULL.
    double venda = 0;
};

// One centre's rows as its ledger statement gives them (date and time order).
TableData centreRows(const std::vector<Row>& rows, DataType valorType = DataType::Float) {
    // Gives just five of the merged ledger's columns, so the merge has to supply the others. The
    // values in appendRow follow the order of the addField calls. With an integer valorType the
    // cast drops any fraction, so such rows should use whole amounts.
    TableData t;
    t.addField({"CODDH", DataType::String, 30, 0, {}});
    t.addField({"DATA", DataType::Date, 0, 0, {}});
    t.addField({"HORA", DataType::Time, 0, 0, {}});
    t.addField({"VALOR", valorType, 0, 0, {}});
    t.addField({"VENDA", DataType::Float, 0, 0, {}});
    for (const Row& r : rows)
        t.appendRow({r.coddh, r.day ? Value(DateTime{kDay.days + *r.day, 0}) : Value(),
                     r.hour ? Value(DateTime::fromTime(*r.hour, 0, 0)) : Value(),
                     valorType == DataType::Float ? Value(r.valor) : Value(static_cast<std::int64_t>(r.valor)),
                     Value(r.venda)});
    return t;
}

std::vector<std::string> column(const TableData& t, const char* name) {
    std::size_t c = 0;
    // A name the table lacks ends in the exception at() throws, not in a read past the last field.
    while (t.fields.at(c).name != name)
        ++c;
    std::vector<std::string> out;
    for (std::size_t r = 0; r < t.rowCount; ++r)
        out.push_back(t.columns[c].isNull(r) ? "NULL" : t.value(r, c).asString());
    return out;
}

TEST(MergedLedger, TakesTheRowsInTimeOrderNullsFirstAndTiesInTheOrderOfTheCentres) {
    const TableData a = centreRows({{"A1", std::nullopt, 9, 1}, {"A2", 0, 9, 2}, {"A3", 1, 8, 3}});
    const TableData b = centreRows({{"B1", 0, std::nullopt, 4}, {"B2", 0, 9, 5}, {"B3", 2, 7, 6}});
    const TableData c = centreRows({{"C1", 0, 9, 7}, {"C2", 1, 7, 8}});
    // The order of this list decides ties. VAZIO has no table at all and must add no rows without
    // disturbing the others.
    const TableData merged = mergeCentreLedgers({{"BORVEX", &a}, {"NORTE", &b}, {"LITORAL", &c}, {"VAZIO", nullptr}});

    ASSERT_EQ(merged.fields.front().name, "CD");
    // LITORAL has 7 letters, against 6 for BORVEX and 5 for NORTE and VAZIO.
    EXPECT_EQ(merged.fields.front().size, 7) << "the longest name";
    std::vector<std::string> names;
    for (const FieldDef& f : merged.fields)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CD", "CODDH", "DATA", "HORA", "CODIGO_FAVORECIDO", "LOTE", "HISTORICO",
                                               "VALOR", "USUARIO", "DOCUMENTO", "VENDA", "MOTORISTA", "CENTRO_CUSTO"}));
    // A1 leads for want of a date, then B1, whose day 0 has no hour. A2, B2 and C1 all fall on day
    // 0 at 9:00 and keep the list's order. On day 1, C2 at 7:00 precedes A3 at 8:00, and B3 on day
    // 2 closes.
    EXPECT_EQ(column(merged, "CODDH"), (std::vector<std::string>{"A1", "B1", "A2", "B2", "C1", "C2", "A3", "B3"}));
    EXPECT_EQ(column(merged, "CD"), (std::vector<std::string>{"BORVEX", "NORTE", "BORVEX", "NORTE", "LITORAL",
                                                              "LITORAL", "BORVEX", "NORTE"}));
    EXPECT_EQ(column(merged, "VALOR"), (std::vector<std::string>{"1", "4", "2", "5", "7", "8", "3", "6"}));
    EXPECT_EQ(column(merged, "LOTE"), std::vector<std::string>(8, "NULL")) << "a column no centre gave";
}

TEST(MergedLedger, ConvertsAColumnOfAnotherTypeAndKeepsNullsAndEmptyParts) {
    const TableData whole = centreRows({{"W1", 0, 10, 12}}, DataType::Integer);
    // Has the fields but no rows, unlike the null table in the test above. Coming first, it also
    // shows that an empty part doesn't hide the rows of the next.
    const TableData none = centreRows({});
    const TableData merged = mergeCentreLedgers({{"BORVEX", &none}, {"NORTE", &whole}});
    ASSERT_EQ(merged.rowCount, 1u);
    // Counts CD as column 0; the assertion below stops the test if the layout moves.
    const std::size_t valor = 7;
    ASSERT_EQ(merged.fields[valor].name, "VALOR");
    // The merged column keeps its own type whatever a centre delivers, so the integer 12 has to
    // come out as 12.0.
    EXPECT_EQ(merged.columns[valor].type(), DataType::Float);
    EXPECT_EQ(merged.value(0, valor).asDouble(), 12.0);
    EXPECT_EQ(mergeCentreLedgers({}).rowCount, 0u);
}

TableData payees(const std::vector<std::pair<int, const char*>>& rows) {
    TableData t;
    t.addField({"CODIGO", DataType::Integer, 0, 0, {}});
    t.addField({"NOME", DataType::String, 60, 0, {}});
    for (const auto& [code, name] : rows)
        t.appendRow({code, name});
    return t;
}

TEST(PayeesByName, ListsEachNameOnceAndKnowsItsCodeInEveryCentre) {
    const TableData borvex = payees({{7, "ANA SOUZA"}, {9, "Bruno Lima"}, {3, "ÉDSON"}});
    const TableData norte = payees({{12, "ana souza "}, {40, "CARLA"}, {41, "CARLA"}});
    const TableData litoral = payees({{5, "DANIEL"}});
    // The null table still takes up position 2, so LITORAL's codes are asked for with 3.
    const PayeesByName all = PayeesByName::of({&borvex, &norte, nullptr, &litoral});

    // Seven rows give five names: "ana souza " joins "ANA SOUZA" and the two CARLAs become one.
    // The order ignores case, with É sorted after D.
    EXPECT_EQ(all.names(), (std::vector<std::string>{"ANA SOUZA", "Bruno Lima", "CARLA", "DANIEL", "ÉDSON"}));
    // find gives a position in names(), which codeIn takes after the centre's position. Codes are
    // integers in the tables but come back as text.
    const std::size_t ana = *all.find("Ana Souza");
    EXPECT_EQ(all.codeIn(0, ana), "7");
    EXPECT_EQ(all.codeIn(1, ana), "12") << "the same name, blanks and case aside";
    EXPECT_EQ(all.codeIn(3, ana), std::nullopt);
    EXPECT_EQ(all.codeIn(1, *all.find("CARLA")), "40") << "of two of one name, the lower code";
    EXPECT_EQ(all.codeIn(2, *all.find("DANIEL")), std::nullopt) << "a centre whose payees are unknown";
    EXPECT_EQ(all.codeIn(3, *all.find("DANIEL")), "5");
    EXPECT_FALSE(all.find("NINGUÉM").has_value());
}

TEST(PayeesByName, TheFirstCentreSpellsAName) {
    // The pair differs in ã and Ã as well, so folding ASCII letters alone would leave two names.
    const TableData first = payees({{1, "joão"}});
    const TableData second = payees({{2, "JOÃO"}});
    EXPECT_EQ(PayeesByName::of({&second, &first}).names(), std::vector<std::string>{"JOÃO"});
    EXPECT_EQ(PayeesByName::of({&first, &second}).names(), std::vector<std::string>{"joão"});
}

TEST(AllCentresBalances, SumEachCentresShownRowsAndLeaveOutACentreThatDidNotAnswer) {
    const TableData a = centreRows({{"A1", 0, 9, 100, 500}, {"A2", 0, 10, -30}});
    const TableData b = centreRows({{"B1", 0, 9, 40, 200}, {"B2", 1, 9, -5}});
    TTavikIBQuery ledger;
    // The fields must be defined before loadData, and the rows come from the same merge the first
    // tests check.
    defineAllCentresLedgerFields(ledger);
    ledger.loadData(mergeCentreLedgers({{"BORVEX", &a}, {"NORTE", &b}}));
    // LITORAL has an error text and no rows in the ledger. The others bring figures the rows can't
    // give: BORVEX has 1000 as its general balance, 900 as its opening one and 77 for the sales of
    // all payees.
    const std::vector<CentreOutcome> outcomes{{"BORVEX", "", {1000, 900}, 77},
                                              {"NORTE", "", {50, 20}, 33},
                                              {"LITORAL", "Connection refused", {}, 0}};

    AllCentresBalances all = allCentresBalances(ledger, outcomes, false);
    ASSERT_EQ(all.centres.size(), 3u);
    // 100 - 30 = 70. The negative row counts here but not in kestro, which stays at 100.
    EXPECT_DOUBLE_EQ(all.centres[0].balances->period, 70);
    EXPECT_DOUBLE_EQ(all.centres[0].balances->kestro, 100);
    EXPECT_DOUBLE_EQ(all.centres[0].balances->sales, 500) << "one payee: the rows' VENDA";
    EXPECT_DOUBLE_EQ(all.centres[1].balances->opening, 20);
    // The centre keeps its place in the list, but without balances, so that no answer can't be
    // mistaken for a balance of zero.
    EXPECT_FALSE(all.centres[2].balances.has_value());
    EXPECT_TRUE(all.partial());
    // BORVEX's 70 plus NORTE's 40 - 5 = 35.
    EXPECT_DOUBLE_EQ(all.total.period, 105);
    EXPECT_DOUBLE_EQ(all.total.general, 1050);
    // Closing is opening plus period: 900 + 20 = 920 from the two centres that answered, then the
    // 105 above.
    EXPECT_DOUBLE_EQ(all.total.closing(), 920 + 105);
    const NumberSeparators br{'.', ','};
    EXPECT_EQ(balanceBreakdown(all, [&](const Balances& f) { return formatBalance(f.general, br); }),
              "BORVEX: 1.000,00\nNORTE: 50,00\nLITORAL: sem resposta (Connection refused)");

    // Every payee: the sales are custo's; a filter of the table counts only the rows it shows.
    ledger.setFilter("VALOR > 0");
    // setFilter only gives the condition; this switches it on. The balances are then computed
    // anew, since the earlier result doesn't follow the table.
    ledger.setFiltered(true);
    all = allCentresBalances(ledger, outcomes, true);
    // The filter hides A2's -30, so 70 becomes 100; in NORTE it hides B2's -5 and 35 becomes 40.
    EXPECT_DOUBLE_EQ(all.centres[0].balances->period, 100);
    EXPECT_DOUBLE_EQ(all.centres[1].balances->period, 40);
    // 77 + 33 from the outcomes. The rows' VENDA, 500 and 200, plays no part when the last
    // argument is true.
    EXPECT_DOUBLE_EQ(all.total.sales, 110);
}

} // namespace
} // namespace kestros
