#pragma once

namespace kestros::test {

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call:
// for a server a test is about to start, or to find nothing there.
int freeLoopbackPort();

} // namespace kestros::test
