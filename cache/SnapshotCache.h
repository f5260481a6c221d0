#pragma once

#include "data/packet/AtomicFile.h"
#include "data/table/DateTime.h"
#include "data/dataset/MemTable.h"
#include "data/table/Value.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kestros {

class TTavikIBDatabase;

// Lookup tables that change rarely live as snapshot files in the cache folder
// beside the host's executable, shared with the host. The readers never touch a
// database; the two refreshes are the only code here that does.
namespace cache {

// The host executable's folder followed by "TempData".
std::filesystem::path cacheFolder();
std::filesystem::path snapshotPath(const std::string& fileName);

// A new table owned by the caller: open on its first row when the snapshot
// exists; unopened when it does not, so that its first use fails with
// "Cannot perform this operation on a closed dataset".
std::unique_ptr<MemTable> loadSnapshot(const std::string& fileName);

// Writes `holder` with the value of `column` in the first row of the snapshot
// that passes `filter` (NULL when none does); leaves it as it was when the file
// does not exist. A missing column is an error.
void fieldLookup(const std::string& fileName, const std::string& column, const std::string& filter, Value& holder);

// The CURRENT_DATE of the first row of "seg00.data"; day zero when it is missing.
DateTime loadServerDate();

// Rewrite "seg01.data" (every column of contas_bancarias) and "seg13.data"
// (active payees by name) from the databases, on private connections modelled
// on `model`. A snapshot is replaced only after its statement has succeeded, and
// atomically, so a refresh killed at any point leaves the old file or the new
// one, whole; a cache folder that cannot be created is silently skipped. The
// fault point is the file writer's, for tests.
void refreshBankAccounts(const TTavikIBDatabase& model, const AtomicWriteFaultPoint& faultPoint = {});
void refreshPayees(const TTavikIBDatabase& model, const AtomicWriteFaultPoint& faultPoint = {});

// Removes the hidden temporary files that snapshot writers killed half-way
// (a host or module killed during its start-up) left in the cache folder:
// those last written before this call that no writer still holds. For the
// first step of a start-up. Quiet.
void removeAbandonedSnapshotFiles();

// Saves a table as a snapshot, replacing the file atomically; creates the cache
// folder first. Used by the refreshes and by the host, which writes the others.
void saveSnapshot(const TableData& data, const std::string& fileName, const AtomicWriteFaultPoint& faultPoint = {});

} // namespace cache
} // namespace kestros
