#pragma once

#include <string_view>

namespace kestros::remote {

// Whether the module treats a statement (after parameter inlining) as a query
// whose reply carries rows: with blanks and control characters trimmed from
// both ends and read without regard to case, it begins with "select " - the
// blank included, so "select\t..." is no query.
bool isSelectStatement(std::string_view statement);

} // namespace kestros::remote
