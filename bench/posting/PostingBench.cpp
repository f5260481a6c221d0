// Measures posting:
//   posting_open_ms       the posting window opening: the bank-account,
//                         movement and payee snapshots into their lists, the
//                         cost-centre query on the support database into the
//                         tree, shown and painted once; 2,000 cost centres,
//                         5,000 payees and 500 accounts (the median of several)
//   post_vs_bare_inserts  one confirmed post with its cash-book record, local
//                         and embedded (its reads, both inserts, one commit),
//                         over the same two inserts and one commit through the
//                         Firebird API directly (medians, runs interleaved)
// Usage: kestros-bench-posting [--fast]
// The databases are made once into $BENCH_DATA (default: bench-data beside
// this program) and kept. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/common/FastMode.h"
#include "bench/common/Median.h"
#include "bench/common/WidgetTiming.h"
#include "cache/HostSnapshots.h"
#include "cache/SnapshotCache.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/format/EntryIdentifier.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "posting/EntryClock.h"
#include "posting/EntryPost.h"
#include "posting/PostingStatements.h"
#include "posting/widgets/CostCentreBox.h"
#include "posting/widgets/ULancamentos.h"
#include "schema/DemoData.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLocale>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace kestros;
using bench::Clock;
using bench::median;
using bench::msSince;

namespace {

// Paths of the two database files, under the final names that benchDatabases gives them.
struct BenchDatabases {
    std::string main;
    std::string support;
};

// Returns the existing pair only when both files are there; otherwise it builds both again. The
// work happens under ".part" names and the renames come last, so a run stopped halfway leaves
// nothing that a later run would take for a finished pair. Even a stop between the two renames
// leaves the support file absent, which leads to a full rebuild.
BenchDatabases benchDatabases(const std::filesystem::path& folder) {
    const BenchDatabases dbs{(folder / "posting-main.fdb").string(), (folder / "posting-support.fdb").string()};
    if (std::filesystem::exists(dbs.main) && std::filesystem::exists(dbs.support))
        return dbs;
    std::filesystem::create_directories(folder);
    std::fprintf(stderr, "making the posting databases in %s\n", folder.c_str());
    const std::string partMain = dbs.main + ".part", partSupport = dbs.support + ".part";
    // Leftovers of an interrupted build go first, so that both files are created from nothing.
    std::filesystem::remove(partMain);
    std::filesystem::remove(partSupport);
    demo::MainProfile profile;
    profile.today = demo::localToday();
    profile.months = 1;
    profile.entriesPerDay = 0;
    profile.salesPerDay = 0;
    demo::createMainDatabase(partMain, profile);
    // The support database is given the main file's final path, not its ".part" name, because that
    // is where the file will be once the renames are done.
    demo::createSupportDatabase(partSupport, {{"BORVEX", dbs.main}});
    demo::addPostingCatalog(partSupport, partMain, {});
    std::filesystem::rename(partMain, dbs.main);
    std::filesystem::rename(partSupport, dbs.support);
    return dbs;
}

// The path and the login are set before setConnected, which opens the connection with them.
void connect(TTavikIBDatabase& db, const std::string& path) {
    db.setDatabaseName(path);
    db.params() = {"user_name=SYSDBA", "password=masterkey"};
    db.setConnected(true);
}

// The one entry that both sides of the comparison post. Its history has an apostrophe and accented
// letters, so the text has to survive quoting and character conversion on the way in. The document
// number also marks the rows for the two deletes at the end of main, so it has to change there
// too.
EntryFields benchEntry(const std::string& payeeCode) {
    EntryFields f;
    f.favorecido = payeeCode;
    f.historico = "PGTO DE KESTRO: MEDIÇÃO D'ÁGUA";
    f.centroCustos = "2.01.06.001 - Comissões";
    f.movimento = {true, true, "CAIXA GERAL"};
    f.cd = "BORVEX";
    f.debCre = "DÉBITO";
    f.local = {true, true, "P"};
    f.valor = 150.25;
    f.despesa = "SIM";
    f.documento = "NF-000123";
    return f;
}

} // namespace

// Runs the two measurements in turn, the window opening first and then the posts, over the same
// connections, clock and snapshots. An exception from either ends the run with exit code 1. The
// platform choice comes before QApplication, which reads it when it is constructed.
int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    bool fast = bench::fastFromEnvironment();
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--fast")
            fast = true;

    try {
        const std::filesystem::path folder = bench::benchDataFolder();
        const BenchDatabases dbs = benchDatabases(folder);

        // The host's places in the bench folder; no settings file, so local mode.
        const std::filesystem::path host = folder / "posting-host";
        std::filesystem::create_directories(host);
        ::setenv("QNV_HOST_DIR", host.c_str(), 1);
        ::setenv("QNV_INI", (host / "none.ini").c_str(), 1);

        // Declared before the transaction, the query and the context that point to them, so the
        // databases are destroyed after those.
        TTavikIBDatabase mainDb, supportDb;
        connect(mainDb, dbs.main);
        connect(supportDb, dbs.support);
        TTavikIBTransaction trGeral;
        TTavikIBQuery qryGeral;
        trGeral.setDefaultDatabase(&mainDb);
        qryGeral.setDatabase(&mainDb);
        qryGeral.setTransaction(&trGeral);
        // What the host writes before it opens the module, and the module's own bank-account refresh.
        cache::writeHostSnapshots(mainDb, supportDb);
        cache::refreshBankAccounts(supportDb);

        // Back-to-back posts must not share a millisecond, or their identifiers would clash.
        SteppingClock clock(DateTime::fromParts(2024, 3, 3, 0, 0, 0, 0));
        PostingContext context;
        context.mainDb = &mainDb;
        context.supportDb = &supportDb;
        context.sharedQuery = &qryGeral;
        context.sharedTransaction = &trGeral;
        // The same code that benchDatabases pairs with the main database and benchEntry puts in
        // cd; the three change together.
        context.centre = "BORVEX";
        context.clock = &clock;

        // The window opening.
        std::vector<double> opens;
        // Overwritten by each run, so the printed counts are those of the last window.
        std::size_t nodes = 0, payees = 0, accounts = 0;
        for (int run = 0; run < (fast ? 5 : 15); ++run) {
            // The clock covers building the window, showing it and handling events until the watch
            // sees a paint. The counts below are read after the time is taken, and so cost the
            // measurement nothing.
            const auto start = Clock::now();
            std::unique_ptr<TFormLancamentos> window = openPostingWindow(context, nullptr);
            bench::PaintWatch watch;
            window->installEventFilter(&watch);
            window->show();
            while (!watch.painted)
                QCoreApplication::processEvents();
            opens.push_back(msSince(start));
            auto* tree = &window->findChild<CostCentreBox*>(QStringLiteral("CCentroCustos1"))->dropDownTree();
            // Only the root's direct children are counted, so this is the number of groups and not
            // of all cost centres.
            nodes = static_cast<std::size_t>(tree->topLevelItem(0)->childCount());
            payees = static_cast<std::size_t>(window->findChild<QComboBox*>(QStringLiteral("CFavorecidos"))->count());
            accounts = static_cast<std::size_t>(window->findChild<QComboBox*>(QStringLiteral("CConta1"))->count());
            // The window is destroyed while the watch, its event filter, still exists. Pending
            // events are then handled outside the measured time, so they do not burden the next
            // opening.
            window.reset();
            QCoreApplication::processEvents();
        }
        std::printf("# posting window: %zu cost-centre groups under the root, %zu payees, %zu accounts\n", nodes,
                    payees, accounts);
        std::printf("posting_open_ms: %.2f\n", median(opens));

        // A confirmed post against the same two inserts and one commit done bare.
        std::unique_ptr<MemTable> payeeTable = cache::loadSnapshot(qnv::kSnapshotPayees);
        payeeTable->first();
        // Both sides use the first payee of the snapshot, so the code comes from the same list
        // that postEntry is given in its target.
        const std::string payee = std::to_string(payeeTable->fieldByName("CODIGO").asInteger());
        const EntryFields entry = benchEntry(payee);
        PostingTarget target{mainDb, qryGeral, trGeral, payeeTable.get(), clock};

        fb::Attachment bare = fb::Attachment::attach(dbs.main, demo::embeddedOptions());
        // The two lines of the insert are joined and rewritten with positional placeholders once,
        // outside the timing. The values in bareRun are therefore bound by position and have to
        // keep the order of the placeholders.
        const std::string ledgerSql = scanPlaceholders(posting::ledgerInsert()[0] + "\r\n" + posting::ledgerInsert()[1])
                                          .positionalText;
        // Records and identifiers are made before the clock starts, so only the transaction, the
        // two prepared inserts and the commit are timed. One stamp serves both records, whose
        // identifiers differ by suffix. The cash-book values are already in the text that
        // cashBookInsert returns, hence the empty parameter list and a statement prepared anew
        // each time.
        const auto bareRun = [&] {
            const DateTime stamp = clock.now();
            LedgerEntry e = ledgerEntryOf(entry, std::stoi(payee));
            e.coddh = formatEntryIdentifier(stamp, kLedgerEntrySuffix);
            CashBookRecord r = cashBookRecordOf(entry, 1, demo::localToday());
            r.coddh = formatEntryIdentifier(stamp, kCashBookSuffix);
            const auto start = Clock::now();
            fb::Transaction tra = fb::Transaction::start(bare);
            fb::Statement::prepare(bare, tra, ledgerSql)
                .execute(tra, {{DataType::String, e.coddh},
                               {DataType::Integer, e.codigoFavorecido},
                               {DataType::String, e.historico},
                               {DataType::Float, e.valor},
                               {DataType::String, e.centroCusto},
                               {DataType::String, e.documento}});
            fb::Statement::prepare(bare, tra, posting::cashBookInsert(r)).execute(tra, {});
            tra.commit();
            return msSince(start);
        };
        const auto postRun = [&] {
            const auto start = Clock::now();
            // A result that tests true means a refusal. It stops the benchmark, since a post that
            // wrote nothing would otherwise count as a very fast one.
            if (postEntry(entry, target))
                throw std::runtime_error("the bench entry was refused");
            return msSince(start);
        };
        // Five unrecorded rounds let caches and first-use costs settle on both sides. Their rows
        // stay in the tables until the deletes below.
        for (int warm = 0; warm < 5; ++warm) {
            bareRun();
            postRun();
        }
        std::vector<double> posts, bares;
        // Taking turns lets both sides meet the same growing tables and the same changes in
        // machine load, which running one whole series after the other would not.
        for (int run = 0; run < (fast ? 40 : 200); ++run) {
            bares.push_back(bareRun());
            posts.push_back(postRun());
        }
        std::printf("# one post %.3f ms, the bare inserts %.3f ms (medians)\n", median(posts), median(bares));
        // Medians of 3 ms and 2 ms would print 1.500: the full post then takes half as long again
        // as its bare inserts.
        std::printf("post_vs_bare_inserts: %.3f\n", median(posts) / median(bares));

        // The measured rows go again, so the next run starts from the same tables.
        fb::Transaction tra = fb::Transaction::start(bare);
        // Posts and bare runs share the document number, so one condition per table finds the rows
        // of both, warm-up included. Both deletes take effect together at the commit.
        fb::Statement::prepare(bare, tra, "delete from caixaempresarial where DOCUMENTO = 'NF-000123'").execute(tra, {});
        fb::Statement::prepare(bare, tra, "delete from kestros where DOCUMENTO = 'NF-000123'").execute(tra, {});
        tra.commit();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestros-bench-posting: %s\n", e.what());
        return 1;
    }
}
