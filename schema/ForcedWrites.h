#pragma once

#include "data/fb/FbAttachment.h"

#include <string>

namespace kestros::demo {

// Switches a database's forced writes on or off; the setting stays in the
// file. With them off the engine leaves page writes to the operating system
// instead of waiting for each one, which makes a load several times faster.
// Needs the owner or SYSDBA, as every embedded attachment of the demo files is.
void setForcedWrites(const std::string& connectionString, const fb::AttachOptions& options, bool on);

// Forced writes off for as long as the object lives, on again when it goes
// (also after a failed load, so the file is left as a normal database).
class AsyncWritesScope {
public:
    AsyncWritesScope(std::string connectionString, fb::AttachOptions options);
    ~AsyncWritesScope();
    AsyncWritesScope(const AsyncWritesScope&) = delete;
    AsyncWritesScope& operator=(const AsyncWritesScope&) = delete;

    // Switches them back on now, reporting a failure.
    void finish();

private:
    std::string connectionString_;
    fb::AttachOptions options_;
    bool active_ = true;
};

} // namespace kestros::demo
