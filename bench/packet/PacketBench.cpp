// Decoding a result packet against copying its bytes: the packet is laid out so
// that loading it is a few block copies per column plus checks, so its cost is
// measured in memcpys of the same bytes (the goal is at most 3).
//
// Prints, besides Google Benchmark's table:
//   packet_decode_vs_memcpy: <decode time / memcpy time>, memory already mapped for both
//   packet_decode_cold_vs_memcpy_cold: the same with both writing to fresh memory
//   table_bytes_per_raw_byte: <memoryBytes() of the decoded table / bytes of its real values>
// BENCH_FAST=1 or --fast: 100,000 rows instead of 1,000,000, for smoke runs.

#include "bench/common/FastMode.h"
#include "bench/packet/LedgerTable.h"
#include "data/packet/ResultPacket.h"

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kestros;

// Keeps the fastest repetition of each benchmark, the one least disturbed by
// the rest of the machine, for the ratio printed at the end.
class FastestRunReporter : public benchmark::ConsoleReporter {
public:
    FastestRunReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto [it, inserted] = fastest_.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            if (!inserted)
                it->second = std::min(it->second, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> fastest(const std::string& name) const {
        const auto it = fastest_.find(name);
        return it == fastest_.end() ? std::nullopt : std::optional<double>(it->second);
    }

private:
    std::map<std::string, double> fastest_;
};

bool fastMode(int& argc, char** argv) {
    bool fast = bench::fastFromEnvironment();
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fast") == 0)
            fast = true;
        else
            argv[out++] = argv[i];
    }
    argc = out;
    return fast;
}

} // namespace

int main(int argc, char** argv) {
    const bool fast = fastMode(argc, argv);
    std::cout << std::fixed << std::setprecision(3);
    const std::size_t rows = fast ? 100'000 : 1'000'000;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const TableData table = bench::makeLedgerTable(rows);
    const std::string packet = packet::encode(table);
    const std::size_t raw = bench::rawValueBytes(table);
    std::cout << "packet_rows: " << rows << "\npacket_bytes: " << packet.size()
              << "\npacket_raw_bytes_per_row: " << static_cast<double>(raw) / static_cast<double>(rows) << std::endl;

    // Plain text: the runner of all benchmarks reads this output line by line.
    FastestRunReporter reporter;
    std::optional<TableData> decoded;
    const auto registerPair = [&](const std::string& suffix, bool freshCopy) {
        // Decoding includes allocating the columns; freeing them afterwards is
        // not decoding and stays out of the measured time.
        benchmark::RegisterBenchmark(("packet_decode" + suffix).c_str(), [&](benchmark::State& state) {
            for (auto _ : state) {
                decoded = packet::decode(packet);
                benchmark::DoNotOptimize(decoded->columns.data());
                state.PauseTiming();
                decoded.reset();
                state.ResumeTiming();
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
        })->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
        benchmark::RegisterBenchmark(("packet_memcpy" + suffix).c_str(), [&, freshCopy](benchmark::State& state) {
            std::unique_ptr<char[]> kept(new char[packet.size()]);
            std::memset(kept.get(), 0, packet.size());
            for (auto _ : state) {
                std::unique_ptr<char[]> fresh(freshCopy ? new char[packet.size()] : nullptr);
                char* to = freshCopy ? fresh.get() : kept.get();
                std::memcpy(to, packet.data(), packet.size());
                benchmark::DoNotOptimize(to);
                benchmark::ClobberMemory();
                if (freshCopy) {
                    state.PauseTiming();
                    fresh.reset();
                    state.ResumeTiming();
                }
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
        })->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
    };

    // First as a process that loads one packet meets it: the columns land in
    // memory the system has to map and clear first, and so does the copy. A
    // fixed threshold keeps the allocator from reusing large blocks between
    // iterations, which it would start doing after the first free.
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    registerPair("_cold", true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();

    // Then with the memory already mapped for both, which leaves the codec's own
    // work: the copies and the checks. Freed blocks are kept for reuse by the
    // next decode instead of being given back to the system.
#ifdef __GLIBC__
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
    registerPair("", false);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ratio = [&](const char* name, const std::string& a, const std::string& b) {
        const auto x = reporter.fastest(a);
        const auto y = reporter.fastest(b);
        if (x && y)
            std::cout << name << ": " << *x / *y << std::endl;
    };
    ratio("synthetic_packet_decode_warm_vs_memcpy", "packet_decode", "packet_memcpy");
    ratio("synthetic_packet_decode_cold_vs_memcpy_cold", "packet_decode_cold", "packet_memcpy_cold");
    const TableData loaded = packet::decode(packet);
    std::cout << "synthetic_table_bytes_per_raw_byte: "
              << static_cast<double>(loaded.memoryBytes()) / static_cast<double>(raw) << std::endl;
    return 0;
}
