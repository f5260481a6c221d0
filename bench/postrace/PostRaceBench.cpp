// Measures two workstations posting at the same moments, each a process of
// kestros-post-writer posting through the module's post path:
//   concurrent_post_collisions   posts refused plus identifiers used twice (in
//                                the ledger or the cash book), two processes x
//                                500 posts locally through the Firebird server
//                                and as many through qnv-webserver (goal 0)
// Usage: KESTROS_BENCH_PASSWORD=... kestros-bench-postrace FB_PORT DATABASE_PATH WEBSERVER_PORT [--fast]
// DATABASE_PATH names files the Firebird server may create (.local.fdb and .web.fdb after it,
// made anew and dropped);
// bench/remote/run.sh starts both servers and calls this.

#include "bench/common/FastMode.h"
#include "bench/postrace/PostRace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

using namespace kestros;

namespace {

// One race on a database of its own, made for it and dropped after; its
// figures, and what counts against the goal.
std::size_t race(const char* name, postrace::RaceOptions o, const std::string& path) {
    o.database += path;
    if (std::filesystem::exists(path))
        fb::Attachment::attach(o.database, o.login).dropDatabase();
    postrace::createRaceDatabase(o.database, o.login);
    const postrace::RaceResult r = postrace::runRace(o);
    if (!r.writersEnded)
        throw std::runtime_error(std::string("a writer of the ") + name + " race did not end cleanly");
    const postrace::StoredCount c = postrace::countStored(o.database, o.login, r.acknowledged);
    try {
        fb::Attachment::attach(o.database, o.login).dropDatabase();
    } catch (const std::exception&) {
        // The web server keeps its attachments for a while; the next run drops it.
    }
    std::printf("%s_acknowledged: %zu\n", name, r.acknowledged.size());
    std::printf("%s_refused: %zu\n", name, r.refused);
    std::printf("%s_missing: %zu\n", name, c.missing);
    std::printf("%s_ledger_identifiers_twice: %zu\n", name, c.ledgerTwice);
    std::printf("%s_cash_book_identifiers_twice: %zu\n", name, c.cashBookTwice);
    if (r.refused > 0)
        std::fprintf(stderr, "first refusal (%s): %s\n", name, r.firstRefusal.c_str());
    return r.refused + c.ledgerTwice + c.cashBookTwice;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: KESTROS_BENCH_PASSWORD=... %s FB_PORT DATABASE_PATH WEBSERVER_PORT [--fast]\n",
                     argv[0]);
        return 2;
    }
    const bool fast = (argc > 4 && std::string(argv[4]) == "--fast") || bench::fastFromEnvironment();
    try {
        postrace::RaceOptions o;
        o.writer = std::filesystem::path(argv[0]).parent_path() / "kestros-post-writer";
        o.database = std::string("127.0.0.1/") + argv[1] + ":";
        o.login.user = "SYSDBA";
        if (const char* p = std::getenv("KESTROS_BENCH_PASSWORD"))
            o.login.password = p;
        o.postsEach = fast ? 100 : 500;
        const std::string path = argv[2];

        // The host's places: no INI file first (local mode), then one for the web server.
        const std::filesystem::path host = std::filesystem::temp_directory_path() / "kestros-bench-postrace";
        std::filesystem::create_directories(host);
        const std::filesystem::path ini = host / "QNV.ini";
        std::filesystem::remove(ini);
        ::setenv("QNV_HOST_DIR", host.c_str(), 1);
        ::setenv("QNV_INI", ini.c_str(), 1);

        std::size_t collisions = race("local", o, path + ".local.fdb");
        std::ofstream(ini) << "[General]\r\nWebServerActive=1\r\nURLBase=http://127.0.0.1:" << argv[3] << "\r\n";
        collisions += race("web", o, path + ".web.fdb");
        std::printf("concurrent_post_collisions: %zu\n", collisions);
        std::filesystem::remove_all(host);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
