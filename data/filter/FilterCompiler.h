#pragma once

#include "data/filter/FilterAst.h"
#include "data/filter/FilterNode.h"
#include "data/table/TableData.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace kestros::filter {

struct CompiledFilter {
    NodePtr root;
    std::vector<std::pair<std::size_t, DataType>> columns; // each column read, once
};

// Checks the operand types of a parsed filter and picks the evaluation node for
// each part, the column fast paths where they fit. Throws FilterSyntaxError,
// at the offending operand, for types that cannot meet (a date times two, a
// text field used as a condition).
CompiledFilter compileFilter(const AstNode& root, const std::vector<FieldDef>& fields);

} // namespace kestros::filter
