#pragma once

#include "schema/DemoCatalog.h"
#include "schema/DemoRandom.h"
#include "schema/LedgerRow.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestros::demo {

// Makes plausible ledger entries day by day: sales commissions, their
// reversals on returns, freight and freight advances for drivers, prizes,
// corrections and the payments that users post by hand. Deterministic for a
// given seed and call sequence.
class LedgerRowGenerator {
public:
    LedgerRowGenerator(std::vector<DemoPayee> payees, std::uint64_t seed);
    // It keeps pointers into its own payee list.
    LedgerRowGenerator(const LedgerRowGenerator&) = delete;
    LedgerRowGenerator& operator=(const LedgerRowGenerator&) = delete;

    // Sales per payee code on one day; commissions are taken on them.
    using DaySales = std::map<int, double>;

    // Appends `count` entries of `day`, in time order, their CODDH unique
    // among all entries this generator makes for distinct days.
    void generateDay(DateTime day, int count, std::vector<LedgerRow>& out, const DaySales* sales = nullptr);

    // Inactive payees left the company: they get entries up to and including
    // this day and none after it. Before any call they get none.
    void setInactiveUntil(DateTime day) { inactiveUntil_ = day; }

    const std::vector<DemoPayee>& payees() const { return payees_; }

private:
    const DemoPayee& pickPayee(bool driver, DateTime day);

    std::vector<DemoPayee> payees_;
    std::vector<const DemoPayee*> reps_;
    std::vector<const DemoPayee*> drivers_;
    DemoRandom random_;
    DateTime inactiveUntil_{};
    int nextLote_ = 1000;
    int nextDocument_ = 1;
};

} // namespace kestros::demo
