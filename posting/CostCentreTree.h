#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {

class MemTable;

// The cost centres as the posting window offers them: a tree whose nodes read
// "CODE - DESCRIPTION", nested by the number of dots in the code.
//
// The rows are taken in their order (the cost-centre query sorts them by
// code) and each is hung under the node last seen one level up, so a row
// whose parent is missing joins whatever node of that level came last. A
// level-1 row goes in front of the top level, which turns several of them
// around; deeper rows with nothing one level up go at the end of the top
// level. Only levels 1 to 12 are kept; a level-12 node takes no children.
class CostCentreTree {
public:
    struct Node {
        std::string text;
        std::vector<std::size_t> children; // indexes into nodes()
    };

    static constexpr int kDeepestLevel = 12;

    // One row; the level is 1 plus the dots in the code.
    void add(std::string_view code, std::string_view description);

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<std::size_t>& topLevel() const { return top_; }
    bool empty() const { return top_.empty(); }
    // The text of the first node of the top level; empty when there is none.
    std::string firstNodeText() const;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t append(std::string text);

    std::vector<Node> nodes_;
    std::vector<std::size_t> top_;
    using Slots = std::array<std::size_t, kDeepestLevel - 1>;
    static Slots emptySlots() {
        Slots none{};
        none.fill(kNone);
        return none;
    }
    // The last node seen on each of levels 1 to 11.
    Slots lastOfLevel_ = emptySlots();
};

// The tree of the rows of an open table with the columns CODIGO and
// DESCRICAO, read as text from its first row to its last.
CostCentreTree costCentreTreeOf(MemTable& rows);

} // namespace kestros
