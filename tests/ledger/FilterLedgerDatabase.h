#pragma once

#include "data/table/DateTime.h"
#include "data/table/TableData.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "support/TempDir.h"

#include <cstdint>
#include <string>

namespace kestros::test {

// One ledger for the filter's tests, made once per test process: two months of
// demo entries up to 20 December 2012, a payee's entries written by hand whose
// histories hold apostrophes, texts that look like SQL and every hostile text
// that fits the column (tests/support/HostileInput.h), and the canary table
// that no filter may touch.
class FilterLedgerDatabase {
public:
    static const FilterLedgerDatabase& instance();

    const std::string& path() const { return path_; }
    DateTime firstDay() const { return DateTime::fromDate(2012, 11, 1); }
    DateTime lastDay() const { return DateTime::fromDate(2012, 12, 31); }
    static constexpr int kHandPayee = 9001;

    // A connection to it, not yet connected.
    void configure(TTavikIBDatabase& db) const;
    // Straight through Firebird, on a connection of its own: the tests'
    // independent view of the data.
    TableData fetch(const std::string& sql) const;
    std::int64_t countInPeriod(const std::string& condition) const; // rows of the period that meet it
    // The same with `text` bound to the condition's one "?", so no literal of
    // the filter's own making takes part.
    std::int64_t countInPeriod(const std::string& condition, const std::string& text) const;
    // The canary is untouched and nothing else changed since `fingerprint`.
    void expectUnchanged(const std::string& fingerprint) const;
    std::string fingerprint() const;

private:
    FilterLedgerDatabase();
    void run(const std::string& sql) const;

    TempDir dir_;
    std::string path_;
};

} // namespace kestros::test
