#pragma once

namespace kestros::fb {

// The Firebird client library answers SIGINT and SIGTERM by shutting down
// every attachment of the process, and then lets the process run on with its
// connections dead ("connection shutdown" at the next statement). A program
// that ends on those signals by itself, closing its connections in its own
// order, calls this once at start: from then on the library leaves its
// attachments alone on a signal. Its shutdown at exit and at unload is
// unaffected. Safe to call more than once and from any thread.
void keepAttachmentsOnSignals();

} // namespace kestros::fb
