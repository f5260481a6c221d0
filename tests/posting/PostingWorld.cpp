/*
 * Creates the pair of Firebird databases that posting tests write to, seeds them with fixed rows,
 * and reads them back over short-lived attachments separate from the connections under test.
 * PostingWorld makes both databases, either from the schema scripts on the server or by copying
 * templates built once per process, and can save query results as the host's snapshots. PostingRig
 * then points the data components at a world and runs entries through the posting code. The rig
 * loads the payee snapshot in its constructor, so that snapshot has to be written first.
 */
#include "PostingWorld.h"

#include "cache/SnapshotCache.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "posting/EntryPost.h"
#include "posting/PostingLookups.h"
#include "schema/SchemaScripts.h"
#include "schema/SqlScript.h"
#include "support/FirebirdServer.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace kestros::test {
namespace {

fb::AttachOptions embedded() {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = "masterkey";
    return o;
}

fb::AttachOptions onServer() {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = FirebirdServer::sysdbaPassword();
    return o;
}

// The process id keeps parallel test programs apart and the counter keeps databases within one
// program apart. Both roles share the counter, so process 4711 gets posting-main-4711-1.fdb and
// then posting-support-4711-2.fdb.
std::string serverFile(const char* role) {
    static std::atomic<int> made{0};
    return FirebirdServer::connectionString("posting-" + std::string(role) + "-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(++made) + ".fdb");
}

// Inserts without a column list depend on the column order and count in the schema script, so a
// changed table needs its rows changed here too. The root '2.01' in configuracoes must stay the
// code of an existing cost centre.
const std::vector<const char*> kSupportRows = {
    "insert into centro_custos values ('1', 'RECEITAS', 'CRÉDITO', 'NT')",
    "insert into centro_custos values ('1.01', 'Vendas', 'CRÉDITO', 'NT')",
    "insert into centro_custos values ('2.01', 'Despesas comerciais', 'DÉBITO', 'SIM')",
    "insert into centro_custos values ('2.01.1', 'Comissões', 'DÉBITO', 'SIM')",
    "insert into centro_custos values ('2.01.10', 'Bonificações', 'DÉBITO', 'SIM')",
    "insert into centro_custos values ('2.01.02', 'Fretes', 'DÉBITO', 'SIM')",
    "insert into centro_custos values ('2.01.02.001', 'Devolução de adiantamento', 'CRÉDITO', 'NÃO')",
    "insert into centro_custos values ('2.01.02.002', 'Frete de entrega', 'DÉBITO', 'NT')",
    "insert into configuracoes (ID, NOME_EMPRESA, RAIZ_CENTRO_CUSTO_MOVIMENTO, MOVIMENTO_BANCARIO) "
    "values (1, 'DISTRIBUIDORA TESTE', '2.01', 'MOVIMENTO BANCÁRIO')",
    "insert into tipos_movimento values (1, 'CAIXA GERAL')",
    "insert into tipos_movimento values (2, 'MOVIMENTO BANCÁRIO')",
    "insert into tipos_movimento values (3, 'FUNDO FIXO')",
    "insert into contas_bancarias (ID, NOME_BANCO, AGENCIA, CONTA) values (1, 'BANCO DO BRASIL', '3344-5', "
    "'10.234-7')",
    "insert into contas_bancarias (ID, NOME_BANCO, AGENCIA, CONTA) values (2, 'CAIXA ECONÔMICA FEDERAL', '0621', "
    "'00.987-1')",
};

// The doubled quote in D''ÁVILA is SQL escaping for one apostrophe, which puts a name that itself
// needs escaping among the payees.
const std::vector<const char*> kMainRows = {
    "insert into favorecidos_kestros values (7, 'ANA', 2, 'SIM', 3007)",
    "insert into favorecidos_kestros values (15, 'JOÃO D''ÁVILA', 2.5, 'SIM', 3015)",
    "insert into favorecidos_kestros values (40, 'INATIVO', 0, 'NÃO', 4040)",
    "insert into favorecidos_kestros values (41, 'SEM FORNECEDOR', 0, 'SIM', null)",
};

} // namespace

// Values are keyed by column name, so if a query returns two columns of the same name the later
// one wins; give them aliases. An empty result gives an empty vector.
std::vector<Record> records(const TableData& rows) {
    std::vector<Record> out(rows.rowCount);
    for (std::size_t r = 0; r < rows.rowCount; ++r)
        for (std::size_t c = 0; c < rows.fields.size(); ++c)
            out[r][rows.fields[c].name] = rows.value(r, c);
    return out;
}

PostingDatabase::PostingDatabase(std::string connection, fb::AttachOptions options, std::string_view script,
                                 const std::vector<const char*>& rows)
    : connection_(std::move(connection)), options_(std::move(options)) {
    {
        // The inner block ends the creating attachment's life before run opens attachments of its
        // own.
        fb::Attachment att = fb::Attachment::create(connection_, options_);
        demo::runSqlScript(att, script);
    }
    // Rows go in by list order, each committed in its own transaction, so a later row can rely on
    // an earlier one.
    for (const char* sql : rows)
        run(sql);
}

PostingDatabase::PostingDatabase(std::string connection, fb::AttachOptions options)
    : connection_(std::move(connection)), options_(std::move(options)) {}

// Attaches afresh because the object holds no open connection. Exceptions are swallowed since one
// leaving a destructor would end the program.
PostingDatabase::~PostingDatabase() {
    try {
        fb::Attachment::attach(connection_, options_).dropDatabase();
    } catch (...) {
        // An embedded file goes with its folder; a server file with the server's.
    }
}

// Each call attaches, commits and lets go, so the row is visible to any transaction started
// afterwards and no lock stays behind. If the statement throws, the commit is never reached.
void PostingDatabase::run(const std::string& sql) const {
    fb::Attachment att = fb::Attachment::attach(connection_, options_);
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

// A new transaction sees only committed work, so rows that the code under test has written but not
// yet committed do not appear here.
TableData PostingDatabase::fetch(const std::string& sql) const {
    fb::Attachment att = fb::Attachment::attach(connection_, options_);
    fb::Transaction tra = fb::Transaction::start(att);
    TableData rows = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    return rows;
}

// Reads the first cell of the first row, so the query must put an integer there. No rows at all
// counts as 0.
std::int64_t PostingDatabase::count(const std::string& sql) const {
    const TableData rows = fetch(sql);
    return rows.rowCount == 0 ? 0 : rows.value(0, 0).asInt64();
}

// Hands over the same path and login that run and fetch use, so the component under test and the
// independent reader meet in one database.
void PostingDatabase::configure(TTavikIBDatabase& db) const {
    db.setDatabaseName(connection_);
    db.params() = {"user_name=" + options_.user, "password=" + options_.password};
}

namespace {

// Embedded databases are made once per test program and copied for each
// world: a copy costs a fraction of making the tables again.
struct Templates {
    // Declared before the databases so that the folder exists when they are created and outlives
    // them when they are dropped.
    TempDir dir;
    PostingDatabase main{(dir / "main.fdb").string(), embedded(), demo::mainDatabaseScript(), kMainRows};
    PostingDatabase support{(dir / "support.fdb").string(), embedded(), demo::supportDatabaseScript(), kSupportRows};
};

// Built on the first call, so a program that uses only server worlds never makes the templates.
// The static owner drops them at program exit.
const Templates& templates() {
    static const std::unique_ptr<Templates> made = std::make_unique<Templates>();
    return *made;
}

// Copying the plain file works because a PostingDatabase keeps no attachment between calls. The
// result owns the copy and drops it; copy_file throws if the target already exists.
std::unique_ptr<PostingDatabase> copyOf(const PostingDatabase& made, const std::filesystem::path& to) {
    std::filesystem::copy_file(made.connection(), to);
    return std::make_unique<PostingDatabase>(to.string(), embedded());
}

} // namespace

PostingWorld::PostingWorld(Where where) {
    if (where == Where::Server) {
        main_ = std::make_unique<PostingDatabase>(serverFile("main"), onServer(), demo::mainDatabaseScript(), kMainRows);
        support_ = std::make_unique<PostingDatabase>(serverFile("support"), onServer(), demo::supportDatabaseScript(),
                                                     kSupportRows);
    } else {
        main_ = copyOf(templates().main, dir_ / "main.fdb");
        support_ = copyOf(templates().support, dir_ / "support.fdb");
    }
    host_.writeIni("");
}

// Members go in reverse order of declaration: the databases are dropped first, then the host's
// places, and last the folder that holds the embedded files.
PostingWorld::~PostingWorld() = default;

void PostingWorld::writeSnapshot(const std::string& fileName, const PostingDatabase& db, const std::string& sql) const {
    cache::saveSnapshot(db.fetch(sql), fileName);
}

void PostingWorld::writeSnapshots() const {
    // A literal date keeps expected values the same on every run and must agree with
    // snapshotDay(). The alias is quoted because CURRENT_DATE is a reserved word, and rdb$database
    // supplies exactly one row.
    writeSnapshot(qnv::kSnapshotServerDate, *main_,
                  "select cast('2024-03-05' as date) as \"CURRENT_DATE\" from rdb$database");
    writeSnapshot(qnv::kSnapshotBankAccounts, *support_, "select * from contas_bancarias order by id");
    writeSnapshot(qnv::kSnapshotMovementKinds, *support_, "select * from tipos_movimento order by id");
    writeSnapshot(qnv::kSnapshotSettings, *support_, "select * from configuracoes");
    // The filter on ativo leaves out payee 40, while 41 stays in with a null cod_fornecedor.
    writeSnapshot(qnv::kSnapshotPayees, *main_,
                  "select codigo, nome, percentual, cod_fornecedor from favorecidos_kestros where ativo = 'SIM' "
                  "order by nome");
}

// The values lean on the seeded rows: payee 7, leaf 2.01.1 and the movement kind CAIXA GERAL.
// Changing one of those rows can make this entry fail a check.
EntryFields validEntry() {
    EntryFields f;
    f.favorecido = "7";
    f.historico = "PGTO DE KESTRO: ANA";
    f.centroCustos = "2.01.1 - Comissões";
    f.movimento = {true, true, "CAIXA GERAL"};
    f.cd = "BORVEX";
    f.debCre = "DÉBITO";
    f.local = {true, true, "P"};
    f.valor = 150.0;
    f.despesa = "SIM";
    f.documento = "NF 1234";
    f.conta = {false, false, ""};
    f.lancarMovimento = true;
    return f;
}

// configure comes before setConnected because it supplies the path and login. Query and
// transaction are bound to the main database only; the support connection serves the leaf count in
// confirm.
PostingRig::PostingRig(const PostingWorld& world) {
    world.main().configure(mainDb);
    mainDb.setConnected(true);
    world.support().configure(supportDb);
    supportDb.setConnected(true);
    transaction.setDefaultDatabase(&mainDb);
    query.setDatabase(&mainDb);
    query.setTransaction(&transaction);
    payees = cache::loadSnapshot(qnv::kSnapshotPayees);
}

// Goes straight to postEntry without firstFailedCheck. The rig's clock is passed on, so its steps
// carry over from one post to the next.
std::optional<CheckFailure> PostingRig::post(const EntryFields& fields) {
    PostingTarget target{mainDb, query, transaction, payees.get(), clock};
    return postEntry(fields, target);
}

std::optional<CheckFailure> PostingRig::confirm(const EntryFields& fields) {
    // Cost centres live in the support database, so the leaf count is asked there, whereas the
    // text route comes from the main connection.
    const auto failure = firstFailedCheck(
        fields, [this](const std::string& code) { return posting::leafCount(supportDb, code); },
        mainDb.textRoute());
    // A failed check returns before anything is posted. Otherwise the caller gets the result of
    // post, which can be a failure too.
    return failure ? failure : post(fields);
}

} // namespace kestros::test
