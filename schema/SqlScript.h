#pragma once

#include "data/fb/FbAttachment.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros::demo {

// Splits a script into its statements at each ";" that stands outside a quoted
// text, a quoted name and a comment. Comments are dropped, as are statements
// that hold nothing else. Scripts with procedure bodies (inner ";") are not
// supported: ours have none.
std::vector<std::string> splitSqlScript(std::string_view script);

// Runs every statement of the script, each in a transaction of its own, so a
// table is committed before the statements that use it.
void runSqlScript(const fb::Attachment& attachment, std::string_view script);

} // namespace kestros::demo
