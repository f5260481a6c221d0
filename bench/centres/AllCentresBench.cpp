// Measures, on three centres that each hold the large ledger (copies of one
// embedded database file):
//   all_centres_open_vs_slowest_centre  the open of every centre at once (one
//       attachment and thread per centre, the rows merged in time order and
//       loaded into the table) / the slowest centre's own ledger open
//   (all_centres_merge_s, a detail: the merge alone)
// Usage: kestros-bench-centres DATABASE FOLDER   (the copies go to FOLDER, once)

#include "bench/common/LocalQuery.h"
#include "bench/common/Timed.h"
#include "data/dataset/MemTable.h"
#include "ledger/AllCentresLedger.h"
#include "ledger/LedgerQuery.h"
#include "ledger/MergedLedger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace kestros;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Every row, as the window asks for a period that holds them all.
const DateTime kFirst = DateTime::fromDate(1900, 1, 1);
const DateTime kLast = DateTime::fromDate(2100, 12, 31);

// One centre's ledger open, as the window's query opens it: the connection
// already attached.
double centreOpen(const std::string& database, std::shared_ptr<const TableData>& rows) {
    bench::LocalQuery local(database);
    prepareLedgerStatement(local.q, 0, "", kFirst, kLast);
    const auto start = Clock::now();
    local.q.open();
    const double t = bench::secondsSince(start);
    rows = local.q.sharedData();
    return t;
}

// Every centre at once, from the click: the connections made and attached,
// the rows fetched and merged, the table loaded.
double allCentresOpen(const std::vector<Centre>& centres, std::size_t& rows) {
    TTavikIBDatabase model;
    model.params() = {"user_name=SYSDBA", "password=masterkey"};
    TTavikIBQuery table;
    defineAllCentresLedgerFields(table);
    AllCentresAsk ask;
    ask.firstDay = kFirst;
    ask.lastDay = kLast;
    ask.balances = false;
    const auto start = Clock::now();
    AllCentresAnswer answer = askAllCentres(model, centres, ask, nullptr, std::chrono::milliseconds(5));
    for (const CentreOutcome& o : answer.centres)
        if (!o.answered())
            throw std::runtime_error(o.centre + ": " + o.failure);
    table.loadData(answer.rows);
    const double t = bench::secondsSince(start);
    rows = table.recordCount();
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE FOLDER\n", argv[0]);
        return 2;
    }
    try {
        // The centres' connections read the host's INI file as they connect;
        // none is there, so they attach locally.
        const fs::path folder = argv[2];
        fs::create_directories(folder);
        ::setenv("QNV_INI", (folder / "sem-ini" / "QNV.ini").c_str(), 1);
        std::vector<Centre> centres;
        for (const char* name : {"BORVEX", "LITORAL", "NORTE"}) {
            const fs::path copy = folder / ("centre-" + std::string(name) + ".fdb");
            if (!fs::exists(copy) || fs::file_size(copy) != fs::file_size(argv[1]))
                fs::copy_file(argv[1], copy, fs::copy_options::overwrite_existing);
            centres.push_back({name, fs::absolute(copy).string()});
        }

        // Alternated, best of each, so a noisy neighbour or a cold cache does
        // not decide the ratio.
        double slowestBest = 1e30, allBest = 1e30, mergeBest = 1e30;
        std::size_t rows = 0, allRows = 0;
        for (int round = 0; round < 3; ++round) {
            double slowest = 0;
            std::vector<std::shared_ptr<const TableData>> fetched(centres.size());
            std::vector<CentreRows> parts;
            for (std::size_t c = 0; c < centres.size(); ++c) {
                slowest = std::max(slowest, centreOpen(centres[c].database, fetched[c]));
                parts.push_back({centres[c].name, fetched[c].get()});
            }
            rows = fetched.front()->rowCount;
            slowestBest = std::min(slowestBest, slowest);
            allBest = std::min(allBest, allCentresOpen(centres, allRows));
            const auto start = Clock::now();
            const TableData merged = mergeCentreLedgers(parts);
            mergeBest = std::min(mergeBest, bench::secondsSince(start));
        }
        if (allRows != 3 * rows)
            throw std::runtime_error("every centre gave " + std::to_string(allRows) + " rows, not 3 x " +
                                     std::to_string(rows));
        std::printf("cores: %u\n", std::thread::hardware_concurrency());
        std::printf("rows_per_centre: %zu\n", rows);
        std::printf("slowest_centre_open_s: %.3f\n", slowestBest);
        std::printf("all_centres_open_s: %.3f\n", allBest);
        std::printf("all_centres_merge_s: %.3f\n", mergeBest);
        std::printf("all_centres_open_vs_slowest_centre: %.3f\n", allBest / slowestBest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
