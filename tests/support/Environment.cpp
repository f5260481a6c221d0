#include "support/Environment.h"

#include "data/platform/Utf8Path.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestros::test {

#ifdef _WIN32

namespace {

// The values are UTF-8; the narrow calls would read them in the ANSI code page.
std::wstring wide(const std::string& utf8) { return platform::pathFromUtf8(utf8).wstring(); }

} // namespace

// An empty value removes the variable on Windows; no test sets one to "".
void setEnv(const char* name, const std::string& value) { ::_wputenv_s(wide(name).c_str(), wide(value).c_str()); }

void unsetEnv(const char* name) { ::_wputenv_s(wide(name).c_str(), L""); }

#else

void setEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void unsetEnv(const char* name) { ::unsetenv(name); }

#endif

} // namespace kestros::test
