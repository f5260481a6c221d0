#pragma once

#include "PostingWorld.h"
#include "support/HostileInput.h"

#include <string>
#include <vector>

namespace kestros::test {

// The hostile-input sweep (tests/support/HostileInput.h) over posting's
// entry points: the history, the document and the cost centre a user types,
// the payee code typed into its box, and a payee name as the payee list
// gives it to the lookup by name. One hostile text goes through each of them
// in turn, by the window's own road (the checks, then the post; the
// lookups), and each time:
//   1. it is stored (or found) exactly as it went in, or refused with a clear
//      message and nothing written;
//   2. the canary table of either database keeps its rows;
//   3. nothing else changed in either database: the post's two records, once
//      taken away again, leave them as they were;
//   4. through the web server (`statements` gives what reached it), a refused
//      entry sent no write at all and a stored one sent one, the entry's post,
//      carrying the text exactly.
//
// The world gets the canary, a leaf cost centre whose code is the hostile
// text and a payee (9001) with it as its name, wherever the tables can hold it.
void sweepHostileText(const HostileText& hostile, const PostingWorld& world, PostingRig& rig,
                      const std::function<std::vector<std::string>()>& statements = {});

} // namespace kestros::test
