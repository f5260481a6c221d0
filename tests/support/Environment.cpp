#include "support/Environment.h"

#include <cstdlib>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kestros::test {

#ifdef _WIN32

namespace {

// The values are UTF-8; the narrow calls would read them in the ANSI code page.
std::wstring wide(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

} // namespace

// An empty value removes the variable on Windows; no test sets one to "".
void setEnv(const char* name, const std::string& value) { ::_wputenv_s(wide(name).c_str(), wide(value).c_str()); }

void unsetEnv(const char* name) { ::_wputenv_s(wide(name).c_str(), L""); }

#else

void setEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void unsetEnv(const char* name) { ::unsetenv(name); }

#endif

} // namespace kestros::test
