// The web server under load for a minute, then with its database server
// killed and restarted in the middle of the load. Prints:
//   soak_requests, soak_errors, soak_wrong_rows, soak_missing_inserts,
//   soak_rss_growth_mb             16 clients for 60 s (goal: no error, no wrong row, under 50 MB)
//   outage_recovery_s              from the database server's restart to the first good reply (goal: under 2)
//   outage_slowest_error_s         the longest a request waited for its error during the outage
//   outage_wrong_rows, outage_missing_inserts, outage_errors_after_recovery (goals: 0)
// Usage: KESTROS_BENCH_PASSWORD=... kestros-bench-soak FB_SCRIPT FB_FOLDER FB_PORT DATABASE WEB_PORT WEB_PID
//        [--seconds N] [--outage-seconds N]
// (bench/soak/run.sh starts both servers and calls this.)

#include "bench/soak/FirebirdServerControl.h"
#include "bench/soak/OutageFigures.h"
#include "bench/soak/ProcessMemory.h"
#include "bench/soak/SoakLoad.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace kestros;
using namespace kestros::soak;

namespace {

struct Arguments {
    std::string script, folder, database;
    int fbPort = 0, webPort = 0, webPid = 0;
    int seconds = 60;
    int outageSeconds = 20;
};

Arguments parse(int argc, char** argv) {
    if (argc < 7)
        throw std::invalid_argument("usage: kestros-bench-soak FB_SCRIPT FB_FOLDER FB_PORT DATABASE WEB_PORT WEB_PID "
                                    "[--seconds N] [--outage-seconds N]");
    Arguments a;
    a.script = argv[1];
    a.folder = argv[2];
    a.fbPort = std::atoi(argv[3]);
    a.database = argv[4];
    a.webPort = std::atoi(argv[5]);
    a.webPid = std::atoi(argv[6]);
    for (int i = 7; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seconds")
            a.seconds = std::atoi(argv[i + 1]);
        else if (option == "--outage-seconds")
            a.outageSeconds = std::atoi(argv[i + 1]);
        else
            throw std::invalid_argument("unknown option " + option);
    }
    return a;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Arguments a = parse(argc, argv);
        const char* password = std::getenv("KESTROS_BENCH_PASSWORD");
        FirebirdServerControl firebird(a.script, a.folder, a.fbPort);
        const std::string database = "127.0.0.1/" + std::to_string(a.fbPort) + ":" + a.database;
        fb::AttachOptions sysdba;
        sysdba.user = "SYSDBA";
        sysdba.password = password ? password : "";
        const SoakTarget target = loopbackTarget(a.webPort, database, sysdba);
        const SoakReference reference = SoakReference::prepare(database, sysdba);
        std::printf("ledger_rows: %zu\n", reference.wholeLedger.rows);

        // The soak: memory is measured after a warm-up (pools, caches and
        // threads filled) - the first minute of a long run, a sixth of a short one.
        const auto warmUp = std::chrono::milliseconds(std::min(60000, a.seconds * 1000 / 6));
        long baselineKb = -1, lastKb = -1;
        SoakOptions soak;
        soak.clients = 16;
        soak.duration = std::chrono::seconds(a.seconds);
        soak.tick = [&](std::chrono::milliseconds elapsed) {
            lastKb = residentKilobytes(a.webPid);
            if (baselineKb < 0 && elapsed >= warmUp)
                baselineKb = lastKb;
        };
        const SoakResults s = runSoak(target, reference, soak);
        const EntryCount soakEntries = countEntries(database, sysdba, s.acknowledged);
        std::printf("soak_seconds: %d\n", a.seconds);
        std::printf("soak_requests: %llu\n", static_cast<unsigned long long>(s.requests));
        std::printf("soak_ledger_replies: %llu\n", static_cast<unsigned long long>(s.ledgerReplies));
        std::printf("soak_errors: %llu\n", static_cast<unsigned long long>(s.errors));
        std::printf("soak_wrong_rows: %llu\n", static_cast<unsigned long long>(s.wrongRows));
        std::printf("soak_inserts: %zu\n", s.acknowledged.size());
        std::printf("soak_missing_inserts: %zu\n", soakEntries.missing);
        std::printf("soak_rss_start_mb: %.1f\n", static_cast<double>(baselineKb) / 1024);
        std::printf("soak_rss_end_mb: %.1f\n", static_cast<double>(lastKb) / 1024);
        std::printf("soak_rss_growth_mb: %.1f\n", static_cast<double>(lastKb - baselineKb) / 1024);
        if (!s.firstError.empty())
            std::fprintf(stderr, "first soak error: %s\n", s.firstError.c_str());

        // The outage: the database server killed a quarter into the load and
        // started again three seconds later.
        const double killAt = a.outageSeconds / 4.0, restartAt = killAt + 3.0;
        double killedAt = -1, restartedAt = -1;
        SoakOptions outage;
        outage.clients = 16;
        outage.firstClientId = 1000;
        outage.duration = std::chrono::seconds(a.outageSeconds);
        const auto start = std::chrono::steady_clock::now();
        const auto now = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        outage.tick = [&](std::chrono::milliseconds elapsed) {
            const double t = static_cast<double>(elapsed.count()) / 1000;
            if (killedAt < 0 && t >= killAt) {
                firebird.kill();
                killedAt = now();
            } else if (killedAt >= 0 && restartedAt < 0 && t >= restartAt) {
                firebird.start();
                restartedAt = now();
            }
        };
        const SoakResults o = runSoak(target, reference, outage);
        if (restartedAt < 0)
            throw std::runtime_error("the outage run ended before the database server was restarted");
        std::set<EntryId> acknowledged = s.acknowledged;
        acknowledged.insert(o.acknowledged.begin(), o.acknowledged.end());
        const EntryCount outageEntries = countEntries(database, sysdba, acknowledged);
        const OutageFigures f = outageFigures(o.events, killedAt, restartedAt);
        std::printf("outage_requests: %llu\n", static_cast<unsigned long long>(o.requests));
        std::printf("outage_errors: %llu\n", static_cast<unsigned long long>(f.failures));
        std::printf("outage_slowest_error_s: %.3f\n", f.slowestFailureSeconds);
        std::printf("outage_recovery_s: %.3f\n", f.recoverySeconds);
        std::printf("outage_errors_after_recovery: %llu\n", static_cast<unsigned long long>(f.failuresAfterRecovery));
        std::printf("outage_wrong_rows: %llu\n", static_cast<unsigned long long>(f.wrongRows));
        std::printf("outage_missing_inserts: %zu\n", outageEntries.missing);
        std::printf("outage_unacknowledged_inserts: %zu\n", outageEntries.unacknowledged);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
