/*
 * Runs the posting lookups against the databases of a posting world: a payee by code or by name,
 * the number of cost centres at and below a code, and the proposals drawn from a cost centre.
 * SetUp configures one database object for the main and one for the support database, and the
 * lookup functions take these as models. The last test instead connects the support database
 * itself, runs the cost-centre query and builds the tree from its rows.
 */
#include "PostingWorld.h"

#include "posting/PostingLookups.h"
#include "posting/PostingStatements.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

using namespace posting;

class PostingLookups : public ::testing::Test {
protected:
    void SetUp() override {
        world.main().configure(mainDb);
        world.support().configure(supportDb);
    }

    test::PostingWorld world;
    TTavikIBDatabase mainDb; // models only: each lookup opens its own connection
    TTavikIBDatabase supportDb;
};

TEST_F(PostingLookups, PayeeByCodeAndByName) {
    // Leading zeros do not matter, so 007 finds payee 7, and an inactive payee is still found.
    // Empty, unknown, non-numeric and too large codes all give an empty name instead of an
    // exception.
    const std::pair<const char*, const char*> byCode[] = {
        {"7", "ANA"}, {"007", "ANA"}, {"15", "JOÃO D'ÁVILA"}, {"40", "INATIVO"}, {"", ""}, {"99", ""}, {"7a", ""},
        {"99999999999", ""},
    };
    for (const auto& [typed, name] : byCode)
        EXPECT_EQ(payeeNameByCode(mainDb, typed), name) << typed;
    EXPECT_FALSE(mainDb.connected());

    // Quotes in a name are data: the name with an apostrophe is found, while the texts that try to
    // end the literal are compared whole and match nobody.
    const std::pair<const char*, const char*> byName[] = {
        {"ANA", "7"}, {"JOÃO D'ÁVILA", "15"}, {"NINGUÉM", ""}, {"ANA' or '1'='1", ""}, {"ANA'; --", ""},
    };
    for (const auto& [name, code] : byName)
        EXPECT_EQ(payeeCodeByName(mainDb, name), code) << name;
}

struct LeafCase {
    const char* code;
    std::int32_t count;
};

// Only a code that exists and has nothing below it counts exactly 1.
TEST_F(PostingLookups, LeafCountCountsTheCodeAndWhatLiesBelowIt) {
    // The count of 6 for 2.01 is the code itself, 2.01.02 with its two leaves, 2.01.1 and 2.01.10.
    const LeafCase cases[] = {
        {"2.01.1", 1},       // a leaf, although 2.01.10 starts with the same characters
        {"2.01.10", 1},
        {"2.01.02.001", 1},
        {"2.01.02", 3},      // itself and two leaves
        {"2.01", 6},
        {"9.99", 0},         // exists nowhere
        {"2.01.0_", 0},      // no wildcards in a code
        {"2.01.02.00%", 0},
        {"2.01.1'", 0},
        {"", 0},
    };
    for (const LeafCase& c : cases)
        EXPECT_EQ(leafCount(supportDb, c.code), c.count) << c.code;
}

TEST_F(PostingLookups, CostCentreCheckProposesTheRowsDirectionAndExpense) {
    CostCentreTree tree;
    tree.add("2.01", "Despesas comerciais");
    struct Case {
        const char* text;
        CostCentreProposal proposal;
        // The text to put into the box, or nothing when the typed text stays.
        std::optional<std::string> boxText;
    };
    // The limit lies between 6 and 7 characters: 2.01.1 is replaced by the first node's text,
    // 2.01.10 is kept. The proposal for 2.01.1 still comes from its own row.
    const Case cases[] = {
        {"2.01.02.001 - Devolução de adiantamento", {"CRÉDITO", "NÃO"}, std::nullopt},
        {"  2.01.02.002   - qualquer descrição", {"DÉBITO", "NT"}, std::nullopt},
        {"2.01.10", {"DÉBITO", "SIM"}, std::nullopt},       // no separator: the whole text, 7 characters
        {"2.01.1", {"DÉBITO", "SIM"}, "2.01 - Despesas comerciais"}, // short: the first node's text
        {"9.99 - não existe", {"", ""}, std::nullopt},
        {"", {"", ""}, "2.01 - Despesas comerciais"},
        {"2.01.1' or ''='", {"", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        const CostCentreCheck check = checkCostCentre(supportDb, c.text, tree);
        EXPECT_EQ(check.proposal.debCre, c.proposal.debCre) << c.text;
        EXPECT_EQ(check.proposal.despesa, c.proposal.despesa) << c.text;
        EXPECT_EQ(check.boxText, c.boxText) << c.text;
    }
    EXPECT_EQ(checkCostCentre(supportDb, "2.01.1", CostCentreTree{}).boxText, std::nullopt) << "an empty tree";
}

TEST_F(PostingLookups, TheCostCentreQueryOffersTheRootsSubtreeInCodeOrder) {
    supportDb.setConnected(true);
    // Declared before the query so that it is destroyed after it.
    TTavikIBTransaction tr;
    tr.setDefaultDatabase(&supportDb);
    TTavikIBQuery q;
    q.setDatabase(&supportDb);
    q.setTransaction(&tr);
    q.setSQL(costCentreQuery());
    q.open();
    const CostCentreTree tree = costCentreTreeOf(q);
    ASSERT_EQ(tree.topLevel().size(), 1u);
    // topLevel and children hold indexes into nodes, not nodes.
    const auto& root = tree.nodes()[tree.topLevel()[0]];
    EXPECT_EQ(root.text, "2.01 - Despesas comerciais");
    std::vector<std::string> children;
    for (const std::size_t c : root.children)
        children.push_back(tree.nodes()[c].text);
    // Codes are ordered as text, character by character, so 2.01.02 comes before 2.01.1.
    EXPECT_EQ(children, (std::vector<std::string>{"2.01.02 - Fretes", "2.01.1 - Comissões", "2.01.10 - Bonificações"}));
}

} // namespace
} // namespace kestros
