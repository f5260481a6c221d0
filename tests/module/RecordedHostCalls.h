#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestros::test {

// One call of a host call-back, with what the module window looked like then.
struct HostCall {
    std::string name;
    std::int64_t argument = 0;
    bool windowExists = false;
    std::string windowTitle;
    bool mainDatabaseConnected = false;
};

// The calls the module made of the call-backs this test program exports
// (SetLibOpen, ResetLibOpen, EnabledL1), in order.
std::vector<HostCall>& recordedHostCalls();

} // namespace kestros::test
