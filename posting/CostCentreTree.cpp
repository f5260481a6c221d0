/*
 * Builds the cost-centre tree in one pass over the rows. Nodes sit in one flat vector and refer to
 * each other by index, so growth of that vector breaks no link. The order of the rows decides the
 * nesting, since lastOfLevel_ remembers just the latest node of each level.
 */
#include "posting/CostCentreTree.h"

#include "data/dataset/MemTable.h"

#include <algorithm>

namespace kestros {

std::size_t CostCentreTree::append(std::string text) {
    nodes_.push_back(Node{std::move(text), {}});
    return nodes_.size() - 1;
}

void CostCentreTree::add(std::string_view code, std::string_view description) {
    const auto dots = std::count(code.begin(), code.end(), '.');
    if (dots >= kDeepestLevel)
        return; // deeper than the tree goes
    const int level = 1 + static_cast<int>(dots);

    std::string text;
    text.reserve(code.size() + 3 + description.size());
    text.append(code).append(" - ").append(description);
    const std::size_t node = append(std::move(text));

    if (level == 1) {
        top_.insert(top_.begin(), node);
    } else {
        // The slot index is the level less one, so "1.2.3" (level 3) reads slot 1, the latest
        // level-2 node.
        const std::size_t parent = lastOfLevel_[static_cast<std::size_t>(level - 2)];
        if (parent == kNone)
            top_.push_back(node);
        else
            nodes_[parent].children.push_back(node);
    }
    // The array ends at level 11; a level-12 node has no slot to write to.
    if (level < kDeepestLevel)
        lastOfLevel_[static_cast<std::size_t>(level - 1)] = node;
}

std::string CostCentreTree::firstNodeText() const { return top_.empty() ? std::string() : nodes_[top_.front()].text; }

CostCentreTree costCentreTreeOf(MemTable& rows) {
    CostCentreTree tree;
    const Field& code = rows.fieldByName("CODIGO");
    const Field& description = rows.fieldByName("DESCRICAO");
    for (rows.first(); !rows.eof(); rows.next())
        tree.add(code.asString(), description.asString());
    return tree;
}

} // namespace kestros
