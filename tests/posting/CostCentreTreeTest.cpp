/*
 * Checks how a flat list of cost-centre rows becomes a tree, with the level of each row taken from
 * the number of dotted parts in its code. treeOf() adds the rows in the order given, which matters
 * because a row is placed by the nodes that came before it. outline() turns the result back into
 * indented lines that can be compared with the expected ones.
 */
#include "posting/CostCentreTree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestros {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

CostCentreTree treeOf(const Rows& rows) {
    CostCentreTree tree;
    for (const auto& [code, description] : rows)
        tree.add(code, description);
    return tree;
}

// The tree as an outline: one line per node, two blanks per level, in the
// order a user sees them with every node opened.
std::vector<std::string> outline(const CostCentreTree& tree) {
    std::vector<std::string> lines;
    // The lambda gets itself as an argument because it has no name to call inside its own body.
    // The void return type is spelled out, as a recursive call cannot use a type still being
    // deduced.
    const auto walk = [&](auto&& self, std::size_t node, std::size_t depth) -> void {
        lines.push_back(std::string(2 * depth, ' ') + tree.nodes()[node].text);
        for (const std::size_t child : tree.nodes()[node].children)
            self(self, child, depth + 1);
    };
    for (const std::size_t top : tree.topLevel())
        walk(walk, top, 0);
    return lines;
}

// Builds a code with the given number of parts: level 1 is "9" and level 3 is "9.2.3".
std::string deepCode(int level) {
    std::string code = "9";
    for (int i = 2; i <= level; ++i)
        code += "." + std::to_string(i);
    return code;
}

struct TreeCase {
    const char* name;
    Rows rows;
    std::vector<std::string> expected;
};

TEST(CostCentreTree, NestsRowsByTheirDots) {
    // A row goes under the last node one level up, whatever that node's code says. In the fifth
    // case "2.1.1" has level 3 and the last level-2 node is still "1.1", so it lands there
    // although "2" came later. Without any node above, it joins the end of the top level, while
    // level-1 rows go to its front.
    const TreeCase cases[] = {
        {"a root of level 2 is the single top node",
         {{"2.01", "Despesas"}, {"2.01.01", "Comissões"}, {"2.01.01.001", "Vendedores"}, {"2.01.01.002", "Supervisores"},
          {"2.01.02", "Fretes"}, {"2.01.02.001", "Entrega"}},
         {"2.01 - Despesas", "  2.01.01 - Comissões", "    2.01.01.001 - Vendedores", "    2.01.01.002 - Supervisores",
          "  2.01.02 - Fretes", "    2.01.02.001 - Entrega"}},
        {"level-1 rows go in front, so they end up reversed",
         {{"1", "Receitas"}, {"1.01", "Vendas"}, {"2", "Despesas"}, {"2.01", "Comerciais"}, {"3", "Outros"}},
         {"3 - Outros", "2 - Despesas", "  2.01 - Comerciais", "1 - Receitas", "  1.01 - Vendas"}},
        {"a row whose parent is missing joins the last node one level up",
         {{"2.01", "Despesas"}, {"2.01.01", "Comissões"}, {"2.01.01.001", "Vendedores"}, {"2.01.03.001", "Órfão"}},
         {"2.01 - Despesas", "  2.01.01 - Comissões", "    2.01.01.001 - Vendedores", "    2.01.03.001 - Órfão"}},
        {"deeper rows with nothing above them are appended to the top level",
         {{"2.01", "A"}, {"2.02", "B"}, {"2.02.1", "B1"}},
         {"2.01 - A", "2.02 - B", "  2.02.1 - B1"}},
        {"a node of a higher level does not forget the deeper ones",
         {{"1", "X"}, {"1.1", "X1"}, {"1.1.1", "X11"}, {"2", "Y"}, {"2.1.1", "sem pai"}},
         {"2 - Y", "1 - X", "  1.1 - X1", "    1.1.1 - X11", "    2.1.1 - sem pai"}},
        {"texts are taken as they are, quotes and all",
         {{"2.01", "Despesas d'água"}, {"2.01.9", ""}},
         {"2.01 - Despesas d'água", "  2.01.9 - "}},
    };
    for (const TreeCase& c : cases)
        EXPECT_EQ(outline(treeOf(c.rows)), c.expected) << c.name;
}

TEST(CostCentreTree, KeepsTwelveLevelsAndTheTwelfthTakesNoChildren) {
    Rows rows;
    for (int level = 1; level <= 13; ++level)
        rows.emplace_back(deepCode(level), "n" + std::to_string(level));
    // The added b leaves the number of dots unchanged, so this is a second level-12 row and a
    // sibling of the first. The next one is level 13 and is dropped like "n13".
    rows.emplace_back(deepCode(12) + "b", "second twelve");
    rows.emplace_back(deepCode(13) + "b", "too deep");
    const CostCentreTree tree = treeOf(rows);

    const std::vector<std::string> lines = outline(tree);
    ASSERT_EQ(lines.size(), 13u); // 12 levels, a second level-12 node, nothing deeper
    // Level 12 is depth 11 in the outline, at two blanks each: 22.
    EXPECT_EQ(lines[11], std::string(22, ' ') + deepCode(12) + " - n12");
    EXPECT_EQ(lines[12], std::string(22, ' ') + deepCode(12) + "b - second twelve");
    for (const auto& node : tree.nodes()) {
        if (node.text.find(" - n12") != std::string::npos) {
            EXPECT_TRUE(node.children.empty());
        }
    }
}

// With two level-1 rows the later one stands in front, hence "2 - B". An empty tree gives an empty
// text.
TEST(CostCentreTree, FirstNodeIsTheFirstOfTheTopLevel) {
    EXPECT_EQ(treeOf({{"1", "A"}, {"2", "B"}}).firstNodeText(), "2 - B");
    EXPECT_EQ(treeOf({{"2.01", "Raiz"}, {"2.01.1", "Folha"}}).firstNodeText(), "2.01 - Raiz");
    const CostCentreTree empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.firstNodeText(), "");
}

} // namespace
} // namespace kestros
