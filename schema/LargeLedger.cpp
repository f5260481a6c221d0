// fillLargeLedger: a ledger big enough to measure the browser against.
#include "schema/DemoData.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schema/BulkTransaction.h"
#include "schema/DemoCatalog.h"
#include "schema/DemoRandom.h"
#include "schema/ForcedWrites.h"
#include "schema/LedgerBulkWriter.h"
#include "schema/LedgerRowGenerator.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace kestros::demo {
namespace {

// Firebird does the index work of such statements at commit, so each one gets a transaction of its
// own and fails, if it does, before the next one starts.
void runDdl(const fb::Attachment& att, const std::string& sql) {
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

// Asks for a single row instead of a count, so the answer stays quick on a ledger that is already
// large.
bool ledgerIsEmpty(const fb::Attachment& att) {
    fb::Transaction tra = fb::Transaction::start(att);
    const TableData t = fb::Statement::prepare(att, tra, "select first 1 1 from kestros").fetchAll(tra, {});
    tra.commit();
    return t.rowCount == 0;
}

// Building an index once over all rows is cheaper than updating it per row:
// the secondary indexes are switched off during the load, and so is the
// primary key when the ledger starts empty (no old row can clash then). Every
// one of them is back when the load ends, also when it fails.
class DeferredIndexes {
public:
    DeferredIndexes(const fb::Attachment& att, bool withPrimaryKey) : att_(att), primaryKey_(withPrimaryKey) {
        // The key is dropped as a constraint because Firebird does not let the index behind a
        // primary key be made inactive.
        if (primaryKey_)
            runDdl(att_, "alter table kestros drop constraint pk_kestros");
        for (const char* index : kSecondaryIndexes)
            runDdl(att_, std::string("alter index ") + index + " inactive");
    }
    ~DeferredIndexes() {
        if (!done_) {
            try {
                restore();
            } catch (...) {
                // The load's own error is the one to report.
            }
        }
    }
    DeferredIndexes(const DeferredIndexes&) = delete;
    DeferredIndexes& operator=(const DeferredIndexes&) = delete;

    void restore() {
        // Set before the first statement, so that an error here goes to the caller and the
        // destructor does not run the same statements again.
        done_ = true;
        for (const char* index : kSecondaryIndexes)
            runDdl(att_, std::string("alter index ") + index + " active");
        // Adding the key checks all rows at once, so a duplicate CODDH loaded without it shows up
        // here and not at its insert.
        if (primaryKey_)
            runDdl(att_, "alter table kestros add constraint pk_kestros primary key (CODDH)");
    }

private:
    static constexpr const char* kSecondaryIndexes[] = {"IX_KESTROS_DATA_HORA", "IX_KESTROS_FAVORECIDO"};
    // Only a reference: the attachment must outlive this object, since the destructor may still
    // run statements on it.
    const fb::Attachment& att_;
    bool primaryKey_;
    bool done_ = false;
};

// Returns the payees stored in the database, ordered by code so that the generator sees them in
// the same order each time. If there are none, it makes 40 from the seed and stores them first, so
// that the ledger rows refer to codes that exist.
std::vector<DemoPayee> loadPayees(const fb::Attachment& att, std::uint64_t seed) {
    std::vector<DemoPayee> payees;
    {
        fb::Transaction tra = fb::Transaction::start(att);
        TableData t = fb::Statement::prepare(att, tra,
                                             "select CODIGO, NOME, PERCENTUAL, ATIVO, COD_FORNECEDOR "
                                             "from favorecidos_kestros order by CODIGO")
                          .fetchAll(tra, {});
        tra.commit();
        for (std::size_t r = 0; r < t.rowCount; ++r) {
            DemoPayee p;
            p.codigo = t.value(r, 0).asInteger();
            p.nome = t.value(r, 1).asString();
            p.percentual = t.value(r, 2).asDouble();
            p.active = t.value(r, 3).asString() == "SIM";
            // A NULL supplier code stays an empty optional and is written back as NULL by the
            // insert below.
            if (!t.value(r, 4).isNull())
                p.codFornecedor = t.value(r, 4).asInteger();
            payees.push_back(std::move(p));
        }
    }
    if (!payees.empty())
        return payees;
    DemoRandom random(seed);
    payees = DemoCatalog::makePayees(40, random);
    fb::Transaction tra = fb::Transaction::start(att);
    auto insert = fb::Statement::prepare(
        att, tra,
        "insert into favorecidos_kestros (CODIGO, NOME, PERCENTUAL, ATIVO, COD_FORNECEDOR) values (?, ?, ?, ?, ?)");
    for (const DemoPayee& p : payees)
        insert.execute(tra, {{DataType::Integer, p.codigo},
                             {DataType::String, p.nome},
                             {DataType::Float, p.percentual},
                             {DataType::String, p.active ? "SIM" : "NÃO"},
                             {DataType::Integer, p.codFornecedor ? Value(*p.codFornecedor) : Value()}});
    tra.commit();
    return payees;
}

// Writes `rows` entries over `days` days from `firstDay` on, in transactions of
// options.rowsPerTransaction rows; returns how many were written.
std::size_t writeRows(const fb::Attachment& att, LedgerRowGenerator& generator, DateTime firstDay, std::size_t days,
                      std::size_t rows, const LargeLedgerOptions& options) {
    const std::size_t perTransaction = std::max<std::size_t>(options.rowsPerTransaction, 1);
    // One report per hundredth of the load, but at least 1000 rows apart: 5,000,000 rows give
    // steps of 50,000, and 20,000 rows give steps of 1000. The test runs after each day, so a step
    // can be longer than that.
    const std::size_t reportEvery = std::max<std::size_t>(rows / 100, 1000);
    auto tra = std::make_unique<BulkTransaction>(att);
    // The statements are prepared under the first transaction and go on being used under the ones
    // that replace it.
    LedgerBulkWriter writer(att, tra->get(), options.rowsPerStatement);
    std::vector<LedgerRow> dayRows;
    std::size_t done = 0;
    std::size_t inTransaction = 0;
    std::size_t reported = 0;
    for (std::size_t d = 0; d < days && done < rows; ++d) {
        // Spread the remainder evenly so the last day is no fuller than the rest.
        const std::size_t daysLeft = days - d;
        // Divides what is left by the days left, rounding up. For 10 rows over 4 days this gives
        // 3, 3, 2 and 2, so the total comes out exactly.
        const std::size_t count = (rows - done + daysLeft - 1) / daysLeft;
        dayRows.clear();
        generator.generateDay(DateTime{firstDay.days + static_cast<std::int32_t>(d), 0}, static_cast<int>(count),
                              dayRows);
        for (LedgerRow& row : dayRows) {
            writer.add(tra->get(), std::move(row));
            ++done;
            if (++inTransaction == perTransaction) {
                // Queued rows belong to the transaction about to end, so they must be sent before
                // its commit. With 1000 rows per transaction and 64 per statement, 15 full
                // statements carry 960 rows and this flush sends the other 40 singly.
                writer.flush(tra->get());
                tra->commit();
                tra = std::make_unique<BulkTransaction>(att);
                inTransaction = 0;
            }
        }
        if (options.progress && done - reported >= reportEvery) {
            options.progress(done, rows);
            reported = done;
        }
    }
    writer.flush(tra->get());
    tra->commit();
    return done;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

LargeLedgerStats fillLargeLedger(const std::string& path, std::size_t rows, const LargeLedgerOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    // Declared before the attachment and the deferred indexes, so after an error the indexes come
    // back first, then the attachment goes, and forced writes are switched on last.
    AsyncWritesScope asyncWrites(path, embeddedOptions());
    fb::Attachment att = fb::Attachment::attach(path, embeddedOptions());
    const std::vector<DemoPayee> payees = loadPayees(att, options.seed);

    LargeLedgerStats stats;
    const std::size_t perDay = static_cast<std::size_t>(std::max(options.rowsPerDay, 1));
    // Rounds up, with at least one day even for zero rows: 2500 rows at 1000 a day need 3 days.
    // Both ends count, so the first day lies days - 1 before the last.
    const std::size_t days = std::max<std::size_t>(1, (rows + perDay - 1) / perDay);
    // A day number of 0 stands for no date given, and the local day is used.
    stats.lastDay = options.lastDay.days == 0 ? localToday() : options.lastDay.dateOnly();
    stats.firstDay = DateTime{stats.lastDay.days - static_cast<std::int32_t>(days - 1), 0};

    LedgerRowGenerator generator(payees, options.seed);
    // Payees that left stopped in the first half of the period.
    generator.setInactiveUntil(DateTime{stats.firstDay.days + static_cast<std::int32_t>(days / 2), 0});
    std::optional<DeferredIndexes> deferred;
    // The emptiness test must run before any row is written. When the ledger already has rows the
    // primary key stays, and each insert is checked against them.
    if (options.rebuildIndexes)
        deferred.emplace(att, ledgerIsEmpty(att));
    stats.rows = writeRows(att, generator, stats.firstDay, days, rows, options);
    if (deferred) {
        const auto indexStart = std::chrono::steady_clock::now();
        // Called explicitly because the destructor would swallow an error, and so that the rebuild
        // can be timed.
        deferred->restore();
        stats.indexSeconds = secondsSince(indexStart);
    }
    // finish() makes an attachment of its own to change the setting, so the one used for the load
    // is closed first.
    att.detach();
    asyncWrites.finish();
    // The loop reports in steps and may stop short of the total, so this last call brings the
    // display to the final count.
    if (options.progress)
        options.progress(stats.rows, rows);
    stats.seconds = secondsSince(start);
    return stats;
}

} // namespace kestros::demo
