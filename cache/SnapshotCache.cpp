/*
 * Moves lookup tables between the databases and packet files in the cache folder. A refresh runs
 * its statement on a private connection and hands the open rows to the file writer; a reader loads
 * the file into a MemTable of its own and works from memory. Both sides find the file through
 * snapshotPath, so they agree on its place. A file that is absent is a normal case for the
 * readers, not an error.
 */
#include "cache/SnapshotCache.h"

#include "cache/PrivateQuery.h"
#include "data/packet/ResultPacket.h"
#include "data/platform/PlatformPaths.h"
#include "data/platform/Utf8Path.h"
#include "data/tavik/QnvConsts.h"

#include <system_error>

namespace kestros::cache {
namespace {

// The folder is made on demand, parents included; false when that is impossible.
bool ensureCacheFolder() {
    // create_directories answers false for a folder that already exists, so the directory test
    // below decides the result; the error codes keep both calls from throwing on a file system
    // failure.
    std::error_code ec;
    std::filesystem::create_directories(cacheFolder(), ec);
    return std::filesystem::is_directory(cacheFolder(), ec);
}

void refresh(const TTavikIBDatabase& model, const std::vector<std::string>& statement, const std::string& fileName,
             const AtomicWriteFaultPoint& faultPoint) {
    PrivateQuery pq(model);
    TTavikIBQuery& q = pq.query();
    q.close();
    q.sqlClear();
    for (const auto& line : statement)
        q.sqlAdd(line);
    q.open();
    q.first();
    // The statement has succeeded; only now is the old snapshot replaced.
    if (ensureCacheFolder())
        packet::saveFile(q.data(), snapshotPath(fileName), faultPoint);
}

} // namespace

std::filesystem::path cacheFolder() { return platform::hostExecutableDir() / qnv::kCacheFolder; }

std::filesystem::path snapshotPath(const std::string& fileName) {
    return cacheFolder() / platform::pathFromUtf8(fileName);
}

std::unique_ptr<MemTable> loadSnapshot(const std::string& fileName) {
    auto table = std::make_unique<MemTable>();
    const auto path = snapshotPath(fileName);
    if (std::filesystem::exists(path))
        table->loadData(packet::loadFile(path));
    return table;
}

void fieldLookup(const std::string& fileName, const std::string& column, const std::string& filter, Value& holder) {
    const auto path = snapshotPath(fileName);
    if (!std::filesystem::exists(path))
        return;
    MemTable table;
    table.loadData(packet::loadFile(path));
    // A filter of blanks alone counts as no filter, and the first row is used.
    std::string_view f = filter;
    while (!f.empty() && f.front() == ' ')
        f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ')
        f.remove_suffix(1);
    if (!f.empty()) {
        // Filtering is still off here, so the text is only stored; setFiltered parses it and moves
        // to the first row that passes.
        table.setFilter(std::string(f));
        table.setFiltered(true);
    }
    // Assigned last: a bad filter or an unknown column throws before holder is touched.
    holder = table.fieldByName(column).value();
}

DateTime loadServerDate() {
    const auto path = snapshotPath(qnv::kSnapshotServerDate);
    if (!std::filesystem::exists(path))
        return DateTime{};
    MemTable table;
    table.loadData(packet::loadFile(path));
    return table.fieldByName("CURRENT_DATE").asDateTime();
}

void refreshBankAccounts(const TTavikIBDatabase& model, const AtomicWriteFaultPoint& faultPoint) {
    refresh(model, {"select * from contas_bancarias"}, qnv::kSnapshotBankAccounts, faultPoint);
}

void refreshPayees(const TTavikIBDatabase& model, const AtomicWriteFaultPoint& faultPoint) {
    // COD_FORNECEDOR rides along because posting reads it from this snapshot.
    refresh(model,
            {"select codigo, nome, percentual, cod_fornecedor from favorecidos_kestros", "where ativo = 'SIM'",
             "order by nome"},
            qnv::kSnapshotPayees, faultPoint);
}

void removeAbandonedSnapshotFiles() {
    removeAbandonedTemporaries(cacheFolder(), std::filesystem::file_time_type::clock::now());
}

void saveSnapshot(const TableData& data, const std::string& fileName, const AtomicWriteFaultPoint& faultPoint) {
    // Throws when the folder cannot be made, where the refreshes skip the write.
    std::filesystem::create_directories(cacheFolder());
    packet::saveFile(data, snapshotPath(fileName), faultPoint);
}

} // namespace kestros::cache
