/*
 * Asks Windows for the local wall clock and hands its fields unchanged to DateTime::fromParts,
 * since SYSTEMTIME already holds full years and months from 1.
 */
#include "data/platform/LocalClock.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kestros::platform {

DateTime localNow() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return DateTime::fromParts(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

} // namespace kestros::platform
