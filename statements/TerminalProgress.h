#pragma once

#include "reports/batch/StatementBatchRun.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace kestros::statements {

// The run's progress on the standard output: on a terminal, one bar
// rewritten in place (payees done, of how many, time left), with a line
// above it for each payee that failed; elsewhere (a file, a pipe), a plain
// line per payee, so a log keeps every one.
class TerminalProgress final : public reports::BatchProgress {
public:
    TerminalProgress(std::FILE* out, bool terminal);

    // Shows the empty bar on a terminal; the clock of the time left starts here.
    void begin(std::size_t total);
    void payeeDone(const reports::PayeeOutcome& outcome, std::size_t done, std::size_t total) override;
    // Clears the bar, before the closing lines.
    void finish();

    // "0:35", "1:02:10".
    static std::string duration(std::chrono::seconds s);

private:
    void drawBar(std::size_t done, std::size_t total);

    std::FILE* out_;
    bool terminal_;
    bool barShown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace kestros::statements
