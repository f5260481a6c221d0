#pragma once

#include "data/filter/FilterAst.h"
#include "data/table/TableData.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace kestros::filter {

// How deep parentheses, NOTs, signs and function calls may nest, and how tall
// the tree may grow: evaluation recurses through the tree, and a hostile text
// must get an error, not a stack overflow.
inline constexpr std::size_t kMaxFilterNesting = 200;

// Reads a filter text into its syntax tree by recursive descent, resolving field
// names against `fields`. Returns null for a blank text. Throws FilterSyntaxError.
//
//   or        := and {OR and}
//   and       := not {AND not}
//   not       := NOT not | predicate
//   predicate := sum [compare sum | IS [NOT] NULL | [NOT] LIKE sum | [NOT] IN '(' sum {',' sum} ')']
//   sum       := product {('+' | '-') product}
//   product   := unary {('*' | '/') unary}
//   unary     := '-' unary | primary
//   primary   := number | 'text' | NULL | TRUE | FALSE | field | function '(' args ')' | '(' or ')'
std::unique_ptr<AstNode> parseFilter(std::string_view text, const std::vector<FieldDef>& fields);

} // namespace kestros::filter
