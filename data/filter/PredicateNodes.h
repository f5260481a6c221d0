#pragma once

#include "data/filter/FilterNode.h"
#include "data/filter/FilterOperators.h"

#include <string>

namespace kestros::filter {

// Conditions over any values; the column nodes cover the common shapes faster.
NodePtr makeTruth(bool value);
NodePtr makeNot(NodePtr operand);
NodePtr makeAnd(NodeList operands);
NodePtr makeOr(NodeList operands);

// Where one operand of '=' is a text literal ending in '*', which side it is:
// then the other side needs only to begin with what comes before the '*'.
enum class PartialSide : std::uint8_t { None, Left, Right };
NodePtr makeCompare(CompareOp op, NodePtr left, NodePtr right, PartialSide partial, std::string partialPrefix);

NodePtr makeIsNull(NodePtr operand, bool negated);
NodePtr makeLike(NodePtr operand, NodePtr pattern, bool negated);
// NULL items in the list match nothing and hold nothing back.
NodePtr makeIn(NodePtr operand, NodeList items, bool negated);

} // namespace kestros::filter
