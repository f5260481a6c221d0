/*
 * Leaves the broken-connection decision to the data layer's own test.
 */
#include "webserver/ConnectionLoss.h"

#include "data/fb/ConnectionLoss.h"

namespace kestros::webserver {

bool connectionBroken(const DatabaseError& e) { return fb::connectionLost(e); }

} // namespace kestros::webserver
