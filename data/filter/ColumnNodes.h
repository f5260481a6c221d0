#pragma once

#include "data/filter/FilterNode.h"
#include "data/filter/FilterOperators.h"
#include "data/table/TableData.h"
#include "data/table/Value.h"

#include <string>

namespace kestros::filter {

// Conditions that read one column straight from its storage, for the shapes
// nearly every filter is made of: a field against a literal, a field IS NULL, a
// text field LIKE a literal pattern, a field IN a list of literals.

// A field compared with a literal, the literal already converted to the field's
// kind. Returns null where no fast path fits (a literal that does not convert,
// say), and the general node must do the work, errors included.
NodePtr makeColumnCompare(std::size_t column, const FieldDef& field, CompareOp op, const Value& literal,
                          bool allowPartial);
NodePtr makeColumnIsNull(std::size_t column, bool negated);
NodePtr makeColumnLike(std::size_t column, std::string pattern, bool negated); // text columns only
// `equalities` are column compares of the same column with Equal.
NodePtr makeColumnIn(std::size_t column, NodeList equalities, bool negated);

} // namespace kestros::filter
