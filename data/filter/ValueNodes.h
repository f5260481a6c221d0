#pragma once

#include "data/filter/FilterNode.h"
#include "data/filter/FilterOperators.h"
#include "data/table/DataType.h"
#include "data/table/Value.h"

#include <cstdint>

namespace kestros::filter {

// Nodes that produce values: literals, cells, arithmetic and functions.
NodePtr makeConstant(const Value& literal);
Scalar readCell(const ColumnData& column, std::size_t row, std::int16_t scale);
NodePtr makeFieldRead(std::size_t column, std::int16_t scale);
NodePtr makeNegate(NodePtr operand);
// + on two texts joins them; a date plus or minus a number moves it by that
// many days, and a date minus a date is the days between them; otherwise the
// operands are read as numbers, whole numbers staying whole unless they
// overflow or are divided.
NodePtr makeArithmetic(ArithmeticOp op, NodePtr left, NodePtr right);
NodePtr makeFunction(FunctionId function, NodeList arguments);

} // namespace kestros::filter
