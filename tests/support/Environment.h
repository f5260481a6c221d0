#pragma once

#include <string>

namespace kestros::test {

// Sets or removes one of the process's environment variables, on every system
// the tests build for (Windows has neither setenv nor unsetenv).
void setEnv(const char* name, const std::string& value);
void unsetEnv(const char* name);

} // namespace kestros::test
