#pragma once

#include "data/table/DateTime.h"
#include "data/table/TableData.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "support/TempDir.h"

#include <string>

namespace kestros::test {

// One demo main database for the whole test process, made by the demo
// generator, plus a payee whose code is the first four digits of a five-digit
// code that has entries: the payee a list that cuts codes would filter instead.
// Its own entries cover the VENDA cases of the Kestro balance (NULL, zero,
// negative, positive), and in June 2023 (sameMomentFirst() to
// sameMomentLast()) entries of one date and time, one of them without an
// amount and one without a time, with one entry in May before them.
class LedgerDemoDatabase {
public:
    static const LedgerDemoDatabase& instance();

    const std::string& path() const { return path_; }
    DateTime firstDay() const { return first_; } // a period with entries of every kind
    DateTime lastDay() const { return last_; }
    int longCode() const { return longCode_; }   // >= 10000, with entries in the period
    int cutCode() const { return cutCode_; }     // longCode's first four digits
    static DateTime sameMomentFirst() { return DateTime::fromDate(2023, 6, 1); }
    static DateTime sameMomentLast() { return DateTime::fromDate(2023, 6, 30); }

    // A connection to it, not yet connected.
    void configure(TTavikIBDatabase& db) const;
    // Runs a statement on a connection of its own and hands back every row.
    TableData fetch(const std::string& sql) const;
    void run(const std::string& sql) const;

private:
    LedgerDemoDatabase();

    TempDir dir_;
    std::string path_;
    DateTime first_, last_;
    int longCode_ = 0;
    int cutCode_ = 0;
};

} // namespace kestros::test
