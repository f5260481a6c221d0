#pragma once

#include "data/filter/FilterOperators.h"
#include "data/table/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestros::filter {

enum class AstKind : std::uint8_t {
    Literal,    // literal
    Field,      // field
    Negate,     // -children[0]
    Not,        // NOT children[0]
    And,        // children[0] AND children[1] AND ...
    Or,         // children[0] OR children[1] OR ...
    Compare,    // children[0] compare children[1]
    IsNull,     // children[0] IS [NOT] NULL
    Like,       // children[0] [NOT] LIKE children[1]
    In,         // children[0] [NOT] IN (children[1], ...)
    Arithmetic, // children[0] arithmetic children[1]
    Function,   // function(children...)
};

// The filter as the parser read it, before types are checked and evaluation
// nodes chosen. Every node keeps where it starts in the text, for the errors
// found after parsing.
struct AstNode {
    AstKind kind = AstKind::Literal;
    std::size_t position = 0;
    std::size_t height = 1; // nodes on the longest path down, this one included
    Value literal;          // Literal: NULL, Boolean, integer, double or text
    std::size_t field = 0;  // Field: index into the field list
    CompareOp compare = CompareOp::Equal;
    ArithmeticOp arithmetic = ArithmeticOp::Add;
    FunctionId function = FunctionId::Upper;
    bool negated = false; // IS NOT NULL, NOT LIKE, NOT IN
    std::vector<std::unique_ptr<AstNode>> children;
};

} // namespace kestros::filter
