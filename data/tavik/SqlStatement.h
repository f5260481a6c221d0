#pragma once

#include "data/tavik/Params.h"

#include <string>
#include <vector>

namespace kestros {

// One statement of a write: its text, as lines, and a value for each of its
// placeholders, found by name without regard to case. A statement without
// values carries them in its text as literals, and is run exactly as it
// stands.
struct SqlStatement {
    std::vector<std::string> lines;
    std::vector<Param> values;
};

// Gives every parameter of `target` the type and value of the one of the same
// name in `values`. A parameter without a value raises DataSetError.
void assignByName(ParamList& target, const std::vector<Param>& values);

// The statements as one for the application web server, which runs each
// request in one transaction: a single statement as it is; several as one
// execute block, in their order, each ended by ";"; with the values of all.
SqlStatement asOneStatement(const std::vector<SqlStatement>& statements);

} // namespace kestros
