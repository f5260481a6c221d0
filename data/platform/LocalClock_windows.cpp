#include "data/platform/LocalClock.h"

#include <windows.h>

namespace kestros::platform {

DateTime localNow() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return DateTime::fromParts(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

} // namespace kestros::platform
