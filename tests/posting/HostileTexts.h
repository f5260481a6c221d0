#pragma once

#include "PostingWorld.h"

namespace kestros::test {

// Texts built to break a statement (quotes, comment markers, ";", words that
// look like the statements' placeholders, the characters that switch quoting
// for the parameter scanner) and texts no column can hold as typed (NUL,
// line breaks, invalid UTF-8, too long). Each goes through OK into the
// history, the document, the cost centre or the payee box: it is stored
// exactly as typed in both tables, or refused with a clear message and
// nothing written, and nothing else runs (a canary table in each database
// keeps its one row).
//
// Adds the canary tables and the cost centres with awkward codes the cases
// need, then confirms every case through the rig.
void checkHostileTexts(const PostingWorld& world, PostingRig& rig);

} // namespace kestros::test
