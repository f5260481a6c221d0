#pragma once

#include <compare>
#include <cstdint>

namespace kestros::filter {

enum class CompareOp : std::uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
enum class ArithmeticOp : std::uint8_t { Add, Subtract, Multiply, Divide };
enum class FunctionId : std::uint8_t { Upper, Lower, Trim, Substring, Year, Month, Day };

// Whether `a op b` holds for an ordering of a against b. Unordered values (a
// NaN) are unequal to everything and neither less nor greater.
inline bool holds(CompareOp op, std::partial_ordering order) {
    switch (op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::LessOrEqual: return order <= 0;
    case CompareOp::Greater: return order > 0;
    case CompareOp::GreaterOrEqual: return order >= 0;
    }
    return false;
}

// The operator that gives the same answer with the operands swapped (a < b is b > a).
inline CompareOp mirrored(CompareOp op) {
    switch (op) {
    case CompareOp::Less: return CompareOp::Greater;
    case CompareOp::LessOrEqual: return CompareOp::GreaterOrEqual;
    case CompareOp::Greater: return CompareOp::Less;
    case CompareOp::GreaterOrEqual: return CompareOp::LessOrEqual;
    default: return op;
    }
}

} // namespace kestros::filter
