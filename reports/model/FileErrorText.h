#pragma once

#include <QFileDevice>

#include <string>

namespace kestros::reports {

// Why a file could not be opened, read or written, in Portuguese (Qt hands
// the system's English text). `errnoAfter` is errno read right after the
// failed call, with errno cleared before it: where the system reports
// through errno it names the cause, otherwise the file's error kind does.
std::string fileErrorText(const QFileDevice& file, int errnoAfter);

} // namespace kestros::reports
