#pragma once

#include <QCoreApplication>

#include <cstddef>

namespace kestros {

// What a window's thread does while work off it runs: its own paint and
// other events, not the user's input, which waits for the end. Takes the
// rows the work has told so far, for the callers that count them elsewhere.
inline void paintMeanwhile(std::size_t /*rowsSoFar*/ = 0) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kestros
