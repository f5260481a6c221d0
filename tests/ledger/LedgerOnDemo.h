#pragma once

#include "LedgerDemoDatabase.h"

#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "ledger/LedgerQuery.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

namespace kestros::test {

// The ledger query with its fixed fields, on a connection to the shared demo
// database, as the main window wires its Qry_Kestros; the host's places point
// into a temporary folder.
class LedgerOnDemo : public ::testing::Test {
protected:
    void SetUp() override {
        demo.configure(db);
        tr.setDefaultDatabase(&db);
        q.setDatabase(&db);
        q.setTransaction(&tr);
        defineLedgerFields(q);
    }

    HostEnvironment host;
    const LedgerDemoDatabase& demo = LedgerDemoDatabase::instance();
    TTavikIBDatabase db;
    TTavikIBTransaction tr;
    TTavikIBQuery q;
};

} // namespace kestros::test
