// The bank-account refresh in a process of its own, for the test that kills
// it with SIGKILL (RefreshKillTest.cpp). The host's places come from the
// environment (QNV_HOST_DIR, QNV_INI).
//
//   snapshot_refresh_child DATABASE STEP   stops at that step of the file
//                                          writer, after writing "k" to
//                                          standard output, until killed
//   snapshot_refresh_child DATABASE loop   refreshes again and again, writing
//                                          "." after each one
#include "cache/SnapshotCache.h"
#include "data/tavik/TTavikIBDatabase.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace kestros;
    if (argc != 3)
        return 2;
    TTavikIBDatabase model;
    model.setDatabaseName(argv[1]);
    model.params() = {"user_name=SYSDBA", "password=masterkey"};
    const std::string mode = argv[2];
    if (mode == "loop") {
        for (;;) {
            cache::refreshBankAccounts(model);
            if (::write(1, ".", 1) != 1)
                return 3;
        }
    }
    const auto stopAt = static_cast<AtomicWriteStep>(std::atoi(argv[2]));
    cache::refreshBankAccounts(model, [stopAt](AtomicWriteStep step) {
        if (step != stopAt)
            return;
        if (::write(1, "k", 1) != 1)
            std::_Exit(3);
        for (;;)
            ::pause();
    });
    return 4; // the step was never reached
}
