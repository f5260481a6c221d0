// Measures, on one large ledger in an embedded database:
//   local_open_vs_fetch      TTavikIBQuery::open of every row / a bare fetch loop
//   local_open_peak_vs_table the resident memory the open adds at its peak / the loaded table's bytes
//   packet_decode_vs_memcpy  loading the table from its packet / copying the packet's bytes
//   table_bytes_per_raw_byte memory of the loaded table / raw size of its values
// Usage: kestros-bench-local DATABASE   (a main database with a filled kestros table)

#include "bench/common/LocalQuery.h"
#include "bench/common/Timed.h"
#include "data/fb/FbAttachment.h"
#include "data/fb/FbStatus.h"
#include "data/fb/FbTransaction.h"
#include "data/packet/ResultPacket.h"
#include "data/dataset/MemTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace kestros;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kStatement = "select * from kestros";

fb::AttachOptions options() {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = "masterkey";
    return o;
}

// The floor: the client library fetching every row into its own buffer, nothing kept.
double bareFetch(const std::string& database, std::size_t& rows) {
    fb::Attachment att = fb::Attachment::attach(database, options());
    fb::Transaction tra = fb::Transaction::start(att);
    const auto start = Clock::now();
    fb::Status st;
    fb::Ref<Firebird::IStatement> stmt(att.get()->prepare(&st, tra.get(), 0, kStatement, 3,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    fb::Ref<Firebird::IMessageMetadata> meta(stmt->getOutputMetadata(&st));
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    fb::Ref<Firebird::IResultSet> cursor(stmt->openCursor(&st, tra.get(), nullptr, nullptr, meta.get(), 0));
    volatile unsigned char sink = 0;
    rows = 0;
    while (cursor->fetchNext(&st, buffer.data()) == Firebird::IStatus::RESULT_OK) {
        sink = static_cast<unsigned char>(sink ^ buffer[0]);
        ++rows;
    }
    cursor->close(&st);
    cursor.releaseOwnership();
    const double t = bench::secondsSince(start);
    tra.commit();
    return t;
}

// This process's resident memory now and at its peak, in bytes, from Linux's
// account of it; resetPeak starts the peak again from now.
std::size_t statusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(std::strlen(key))) * 1024;
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Open {
    double seconds = 0;
    std::size_t peakAdded = 0; // resident bytes the open added at its peak
};

Open queryOpen(const std::string& database, TableData& loaded, std::size_t& tableBytes) {
    bench::LocalQuery local(database);
    TTavikIBQuery& q = local.q;
    q.setSQLText(kStatement);
    resetPeak();
    const std::size_t before = statusBytes("VmRSS:");
    const auto start = Clock::now();
    q.open();
    Open o;
    o.seconds = bench::secondsSince(start);
    o.peakAdded = statusBytes("VmHWM:") - before;
    tableBytes = q.memoryBytes();
    loaded = q.data();
    return o;
}

std::size_t rawBytes(const TableData& t) {
    std::size_t total = 0;
    for (const auto& c : t.columns) {
        for (std::size_t r = 0; r < t.rowCount; ++r) {
            if (c.isNull(r))
                continue;
            total += c.isVariable() ? c.textAt(r).size() : c.width();
        }
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    const std::string database = argv[1];
    try {
        // Alternate the two measurements and keep each one's best of three, so a
        // noisy neighbour or a cold cache does not decide the ratio.
        double fetchBest = 1e30, openBest = 1e30;
        std::size_t rows = 0, tableBytes = 0, peakBest = ~std::size_t{0};
        TableData loaded;
        // Held open throughout, so that the embedded engine keeps its page
        // cache between the runs: the memory measured is the open's own.
        const fb::Attachment keepCache = fb::Attachment::attach(database, options());
        bareFetch(database, rows); // warm the page cache
        for (int i = 0; i < 3; ++i) {
            fetchBest = std::min(fetchBest, bareFetch(database, rows));
            loaded = TableData{}; // the previous copy goes before the open is measured
            const Open o = queryOpen(database, loaded, tableBytes);
            openBest = std::min(openBest, o.seconds);
            peakBest = std::min(peakBest, o.peakAdded);
        }
        std::printf("rows: %zu\n", rows);
        std::printf("bare_fetch_s: %.3f\n", fetchBest);
        std::printf("local_open_s: %.3f\n", openBest);
        std::printf("local_open_vs_fetch: %.3f\n", openBest / fetchBest);
        std::printf("local_open_table_mb: %.1f\n", static_cast<double>(tableBytes) / 1e6);
        std::printf("local_open_peak_mb: %.1f\n", static_cast<double>(peakBest) / 1e6);
        std::printf("local_open_peak_vs_table: %.3f\n", static_cast<double>(peakBest) / static_cast<double>(tableBytes));

        const std::size_t raw = rawBytes(loaded);
        std::printf("raw_bytes_per_row: %.1f\n", static_cast<double>(raw) / static_cast<double>(rows));
        std::printf("table_bytes_per_raw_byte: %.3f\n", static_cast<double>(tableBytes) / static_cast<double>(raw));

        const std::string packet = packet::encode(loaded);
        double decodeBest = 1e30, copyBest = 1e30;
        std::vector<char> copy(packet.size());
        for (int i = 0; i < 5; ++i) {
            auto start = Clock::now();
            std::memcpy(copy.data(), packet.data(), packet.size());
            copyBest = std::min(copyBest, bench::secondsSince(start));
            volatile char keep = copy[copy.size() / 2];
            (void)keep;
            start = Clock::now();
            TableData back = packet::decode(packet);
            decodeBest = std::min(decodeBest, bench::secondsSince(start));
            if (back.rowCount != loaded.rowCount)
                throw std::runtime_error("packet lost rows");
        }
        std::printf("packet_bytes_per_row: %.1f\n", static_cast<double>(packet.size()) / static_cast<double>(rows));
        std::printf("packet_decode_vs_memcpy: %.3f\n", decodeBest / copyBest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
