// Measures the multi-tier mode against Firebird's own wire protocol, in one run,
// all on TCP loopback, against a Firebird server and a running qnv-webserver:
//   remote_open_plain_vs_fb_wire       Open through qnv-webserver, Compressed false /
//                                      fetching the same rows over Firebird's wire (no encryption)
//   remote_open_z_vs_fb_wire_z         the same with Compressed true / Firebird's wire compression on
//   remote_z_bytes_vs_fb_wire_z_bytes  bytes on the wire of those two, both directions
//   server_rps_small_select            one-row selects per second, 16 clients at once, each
//                                      text new to the server
//   server_rps_repeated_select_vs_distinct  one-row selects per second with four texts over
//                                      and over (kept prepared by the server) / each text
//                                      new, with the Firebird server on one processor
//                                      (KESTROS_BENCH_FB_PID names it), alternated
//   server_errors                      requests of that load that failed
//   slowloris_good_client_ms           one-row select of a module while 300 connections from
//                                      another address sit in the middle of their request heads
//                                      (median of several; goal < 100)
// Usage: KESTROS_BENCH_PASSWORD=... [KESTROS_BENCH_FB_PID=...] kestros-bench-remote FB_PORT DATABASE_PATH WEBSERVER_PORT [--fast]
// (bench/remote/run.sh starts both servers and calls this.)

#include "bench/common/FastMode.h"
#include "bench/remote/ByteCountingRelay.h"
#include "bench/remote/CoreConfinement.h"
#include "bench/remote/SlowHeads.h"
#include "bench/common/Median.h"
#include "bench/common/Timed.h"

#include "data/fb/FbStatement.h"
#include "data/dataset/MemTable.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/ui/UserMessages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kestros;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kStatement = "select * from kestros";

struct Setup {
    int fbPort = 0;
    std::string databasePath;
    int webPort = 0;
    std::string password;
    bool fast = false;
    pid_t fbPid = 0; // the Firebird server's process, when known

    std::string database(int port) const { return "127.0.0.1/" + std::to_string(port) + ":" + databasePath; }
};

// Counts message boxes instead of showing them; called from many threads.
class CountingMessages final : public UserMessages {
public:
    void showMessage(MessageKind, const std::string&, const std::string& text) override {
        if (shown.fetch_add(1) == 0)
            std::fprintf(stderr, "first message box: %s\n", text.c_str());
    }
    std::atomic<int> shown{0};
};

// The baseline: every row over Firebird's own protocol into the in-memory
// table, as the module's local mode does it.
double fbOpen(const Setup& s, int port, bool wireCompression, std::size_t& rows) {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = s.password;
    o.config = std::string("WireCrypt = Disabled\nWireCompression = ") + (wireCompression ? "true" : "false") + "\n";
    // The module's connection is attached before its queries run, as the web
    // server's pooled attachments are; the open itself is what is timed.
    fb::Attachment att = fb::Attachment::attach(s.database(port), o);
    const auto start = Clock::now();
    fb::Transaction tra = fb::Transaction::start(att);
    MemTable table;
    table.loadData(fb::Statement::prepare(att, tra, kStatement).fetchAll(tra, {}));
    tra.commit();
    const double t = bench::secondsSince(start);
    rows = table.recordCount();
    return t;
}

// Writes the INI file that puts connections into multi-tier mode, asking for
// compressed replies when `compressed`.
void multiTierIni(const std::filesystem::path& ini, int webPort, bool compressed = false) {
    std::ofstream(ini, std::ios::trunc) << "[General]\r\nWebServerActive=1\r\nURLBase=http://127.0.0.1:" << webPort
                                        << "\r\nWebServerCompressed=" << (compressed ? 1 : 0) << "\r\n";
    ::setenv("QNV_INI", ini.c_str(), 1);
}

struct RemoteQuery {
    // `compressed` overrides what the INI file said, when given.
    RemoteQuery(const Setup& s, std::optional<bool> compressed) {
        conn.setDatabaseName(s.database(s.fbPort));
        conn.params() = {"user_name=SYSDBA", "password=" + s.password};
        conn.setConnected(true);
        if (compressed)
            conn.tavikMultiTierProps().compressed = *compressed;
        q.setDatabase(&conn);
    }
    TTavikIBDatabase conn;
    TTavikIBQuery q;
};

double remoteOpen(const Setup& s, bool compressed, std::size_t& rows) {
    RemoteQuery r(s, compressed);
    r.q.setSQLText(kStatement);
    const auto start = Clock::now();
    r.q.open();
    const double t = bench::secondsSince(start);
    rows = r.q.recordCount();
    return t;
}

std::vector<std::string> someKeys(const Setup& s, std::size_t n) {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = s.password;
    fb::Attachment att = fb::Attachment::attach(s.database(s.fbPort), o);
    fb::Transaction tra = fb::Transaction::start(att);
    const TableData keys =
        fb::Statement::prepare(att, tra, "select first " + std::to_string(n) + " CODDH from kestros").fetchAll(tra, {});
    std::vector<std::string> out;
    for (std::size_t i = 0; i < keys.rowCount; ++i)
        out.push_back(keys.value(i, 0).asString());
    return out;
}

// One-row selects of a load, and how long they took.
struct SelectLoad {
    std::uint64_t done = 0;
    std::uint64_t failed = 0;
    double seconds = 0;
    double rps() const { return static_cast<double>(done) / seconds; }
    void add(const SelectLoad& o) {
        done += o.done;
        failed += o.failed;
        seconds += o.seconds;
    }
};

// Sixteen module connections at once, each sending one-row selects for
// `duration` seconds, its keys taken in turn from `keys`: one statement text
// per key.
void smallSelects(const Setup& s, const std::vector<std::string>& keys, double duration, SelectLoad& load) {
    constexpr int kClients = 16;
    std::atomic<std::uint64_t> done{0}, failed{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            RemoteQuery r(s, false);
            std::size_t k = static_cast<std::size_t>(c);
            while (bench::secondsSince(start) < duration) {
                const std::string& key = keys[k++ % keys.size()];
                try {
                    r.q.setSQLText("select * from kestros where CODDH = :k");
                    r.q.params()[0].setAsString(key);
                    r.q.open();
                    if (r.q.recordCount() == 1 && r.q.fieldByName("CODDH").asString() == key)
                        ++done;
                    else
                        ++failed;
                } catch (const std::exception& e) {
                    if (failed.fetch_add(1) == 0)
                        std::fprintf(stderr, "first failed request: %s\n", e.what());
                }
            }
        });
    for (auto& t : threads)
        t.join();
    load.seconds += bench::secondsSince(start);
    load.done += done.load();
    load.failed += failed.load();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: KESTROS_BENCH_PASSWORD=... %s FB_PORT DATABASE_PATH WEBSERVER_PORT [--fast]\n",
                     argv[0]);
        return 2;
    }
    Setup s;
    s.fbPort = std::atoi(argv[1]);
    s.databasePath = argv[2];
    s.webPort = std::atoi(argv[3]);
    s.fast = (argc > 4 && std::string(argv[4]) == "--fast") || bench::fastFromEnvironment();
    if (const char* p = std::getenv("KESTROS_BENCH_PASSWORD"))
        s.password = p;
    if (const char* p = std::getenv("KESTROS_BENCH_FB_PID"))
        s.fbPid = static_cast<pid_t>(std::atoi(p));
    CountingMessages messages;
    installUserMessages(&messages);

    try {
        const std::filesystem::path ini = std::filesystem::temp_directory_path() / "kestros-bench-remote.ini";
        multiTierIni(ini, s.webPort);

        std::size_t rows = 0, check = 0;
        fbOpen(s, s.fbPort, false, rows); // warms the server's page cache
        double fbPlain = 1e30, fbZ = 1e30, remotePlain = 1e30, remoteZ = 1e30;
        const int rounds = s.fast ? 2 : 7;
        // Alternated, best of each: a noisy neighbour should not decide a ratio.
        // The order flips every round, so a machine that slows down (or speeds
        // up) during the run favours neither side.
        const auto remotePlainOnce = [&] {
            remotePlain = std::min(remotePlain, remoteOpen(s, false, check));
            if (check != rows)
                throw std::runtime_error("the remote open gave " + std::to_string(check) + " rows, not " +
                                         std::to_string(rows));
        };
        const auto fbPlainOnce = [&] { fbPlain = std::min(fbPlain, fbOpen(s, s.fbPort, false, check)); };
        for (int i = 0; i < rounds; ++i) {
            if (i % 2 == 0) {
                fbPlainOnce();
                remotePlainOnce();
            } else {
                remotePlainOnce();
                fbPlainOnce();
            }
            remoteZ = std::min(remoteZ, remoteOpen(s, true, check));
            fbZ = std::min(fbZ, fbOpen(s, s.fbPort, true, check));
        }
        std::printf("rows: %zu\n", rows);
        std::printf("fb_wire_open_s: %.3f\n", fbPlain);
        std::printf("remote_open_plain_s: %.3f\n", remotePlain);
        std::printf("fb_wire_z_open_s: %.3f\n", fbZ);
        std::printf("remote_open_z_s: %.3f\n", remoteZ);
        std::printf("remote_open_plain_vs_fb_wire: %.3f\n", remotePlain / fbPlain);
        std::printf("remote_open_z_vs_fb_wire_z: %.3f\n", remoteZ / fbZ);

        // Bytes, through counting relays (not timed).
        std::uint64_t fbBytes = 0, remoteBytes = 0;
        {
            bench::ByteCountingRelay fbRelay(s.fbPort);
            fbOpen(s, fbRelay.port(), true, check);
            fbBytes = fbRelay.bytes();
            bench::ByteCountingRelay webRelay(s.webPort);
            multiTierIni(ini, webRelay.port());
            remoteOpen(s, true, check);
            remoteBytes = webRelay.bytes();
            multiTierIni(ini, s.webPort);
        }
        std::printf("fb_wire_z_bytes: %llu\n", static_cast<unsigned long long>(fbBytes));
        std::printf("remote_z_bytes: %llu\n", static_cast<unsigned long long>(remoteBytes));
        std::printf("remote_z_bytes_vs_fb_wire_z_bytes: %.3f\n",
                    static_cast<double>(remoteBytes) / static_cast<double>(fbBytes));

        // The module as the host's INI file sets it up, plain and with
        // "WebServerCompressed=1": the bytes of the same open both ways.
        std::uint64_t modulePlainBytes = 0, moduleZBytes = 0;
        {
            bench::ByteCountingRelay webRelay(s.webPort);
            for (const bool z : {false, true}) {
                multiTierIni(ini, webRelay.port(), z);
                webRelay.reset();
                RemoteQuery r(s, std::nullopt);
                r.q.setSQLText(kStatement);
                r.q.open();
                if (r.q.recordCount() != rows)
                    throw std::runtime_error("the module's open gave " + std::to_string(r.q.recordCount()) + " rows");
                (z ? moduleZBytes : modulePlainBytes) = webRelay.bytes();
            }
            multiTierIni(ini, s.webPort);
        }
        std::printf("module_remote_plain_bytes: %llu\n", static_cast<unsigned long long>(modulePlainBytes));
        std::printf("module_remote_z_bytes: %llu\n", static_cast<unsigned long long>(moduleZBytes));
        std::printf("module_remote_z_bytes_vs_plain: %.3f\n",
                    static_cast<double>(moduleZBytes) / static_cast<double>(modulePlainBytes));

        // Many small requests at once, each text new to the server, as the
        // ledger's lookups are (their values written in).
        const std::vector<std::string> keys = someKeys(s, 1000);
        const int boxesBefore = messages.shown;
        SelectLoad distinct;
        smallSelects(s, keys, s.fast ? 2.0 : 10.0, distinct);
        std::printf("server_rps_small_select: %.0f\n", distinct.rps());
        std::uint64_t failed = distinct.failed;

        // The same against a few texts over and over, as the snapshot
        // refreshes send them, which the server keeps prepared. What that
        // saves is the database server's work, so both loads run with it
        // confined to one processor, where they are bound by it: otherwise
        // the figure is the latency of many hops on a busy machine. Short
        // rounds, alternated, the ratio their median: the neighbours' load
        // changes from second to second, and a round of each sees nearly the same.
        if (s.fbPid > 0) {
            const std::vector<std::string> fewKeys(keys.begin(), keys.begin() + 4);
            SelectLoad oneCoreDistinct, oneCoreRepeated;
            std::vector<double> ratios;
            const bench::CoreConfinement confined(s.fbPid);
            for (int i = 0, loadRounds = s.fast ? 2 : 12; i < loadRounds; ++i) {
                SelectLoad d, r;
                // The order flips every round, so neither side always goes first.
                for (int side = 0; side < 2; ++side) {
                    if ((side + i) % 2 == 0)
                        smallSelects(s, keys, s.fast ? 0.5 : 1.0, d);
                    else
                        smallSelects(s, fewKeys, s.fast ? 0.5 : 1.0, r);
                }
                ratios.push_back(r.rps() / d.rps());
                oneCoreDistinct.add(d);
                oneCoreRepeated.add(r);
            }
            std::printf("server_rps_one_fb_core_small_select: %.0f\n", oneCoreDistinct.rps());
            std::printf("server_rps_one_fb_core_repeated_select: %.0f\n", oneCoreRepeated.rps());
            std::printf("server_rps_repeated_select_vs_distinct: %.2f\n", bench::median(ratios));
            failed += oneCoreDistinct.failed + oneCoreRepeated.failed;
        } else {
            std::fprintf(stderr, "KESTROS_BENCH_FB_PID not set: no figures with the database server on one core\n");
        }
        std::printf("server_errors: %llu\n",
                    static_cast<unsigned long long>(failed) + static_cast<unsigned long long>(messages.shown - boxesBefore));

        // A client locking others out: connections that never finish their heads.
        {
            const std::string key = keys.front();
            RemoteQuery r(s, false);
            const auto oneSelect = [&] {
                const auto from = Clock::now();
                r.q.setSQLText("select * from kestros where CODDH = :k");
                r.q.params()[0].setAsString(key);
                r.q.open();
                if (r.q.recordCount() != 1)
                    throw std::runtime_error("the select among slow clients gave no row");
                return bench::secondsSince(from) * 1000.0;
            };
            std::vector<double> alone, among;
            for (int i = 0; i < 9; ++i)
                alone.push_back(oneSelect());
            const bench::SlowHeads slow(s.webPort, 300);
            for (int i = 0; i < 9; ++i)
                among.push_back(oneSelect());
            std::printf("slow_heads_still_open: %d\n", slow.stillOpen());
            std::printf("good_client_alone_ms: %.1f\n", bench::median(alone));
            std::printf("slowloris_good_client_ms: %.1f\n", bench::median(among));
        }
        std::filesystem::remove(ini);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        installUserMessages(nullptr);
        return 1;
    }
    installUserMessages(nullptr);
    return 0;
}
