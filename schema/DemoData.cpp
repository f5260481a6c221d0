/*
 * Builds a support database from fixed catalogue rows, and a whole demo set from a table of centre
 * plans. createDemoSet first checks that none of its files exist, then fills one main database per
 * plan and gathers each centre's name and path. The support database comes last because its list
 * of centres is written from those paths. The plan table also drives demoCentreNames and
 * demoSetFiles, so names, files and generated centres stay in step.
 */
#include "schema/DemoData.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/platform/LocalClock.h"
#include "schema/DemoCatalog.h"
#include "schema/ForcedWrites.h"
#include "schema/SchemaScripts.h"
#include "schema/SqlScript.h"

#include <stdexcept>

namespace kestros::demo {

fb::AttachOptions embeddedOptions() {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = "masterkey";
    return o;
}

DateTime localToday() { return platform::localNow().dateOnly(); }

void createSupportDatabase(const std::string& path, const std::vector<CentreEntry>& centres) {
    // The file has to exist before AsyncWritesScope can switch its setting by path, so it is
    // created and detached first. The working attachment is declared after the scope and is
    // therefore destroyed before it when an exception unwinds.
    fb::Attachment::create(path, embeddedOptions()).detach();
    AsyncWritesScope asyncWrites(path, embeddedOptions());
    fb::Attachment att = fb::Attachment::attach(path, embeddedOptions());
    runSqlScript(att, supportDatabaseScript());

    // Started after the script has run, so the tables exist when the inserts are prepared. One
    // transaction covers all five tables, and its commit is reached only if every insert
    // succeeded.
    fb::Transaction tra = fb::Transaction::start(att);
    {
        // The braces here and below end each statement's life before the commit and the detach.
        auto insert = fb::Statement::prepare(
            att, tra,
            "insert into contas_bancarias (ID, NOME_BANCO, NUMERO_BANCO, AGENCIA, CONTA, TITULAR, SALDO_INICIAL, ATIVA) "
            "values (?, ?, ?, ?, ?, ?, ?, ?)");
        // IDs follow catalogue order: the increment comes before use, so the first account gets 1.
        int id = 0;
        for (const DemoBankAccount& a : DemoCatalog::bankAccounts())
            insert.execute(tra, {{DataType::Integer, ++id},
                                 {DataType::String, a.nomeBanco},
                                 {DataType::String, a.numeroBanco},
                                 {DataType::String, a.agencia},
                                 {DataType::String, a.conta},
                                 {DataType::String, a.titular},
                                 {DataType::Float, a.saldoInicial},
                                 {DataType::String, a.ativa ? "SIM" : "NÃO"}});
    }
    {
        auto insert = fb::Statement::prepare(
            att, tra, "insert into centro_custos (CODIGO, DESCRICAO, DEB_CRE, DESPESA) values (?, ?, ?, ?)");
        for (const DemoCostCentre& c : DemoCatalog::costCentres())
            insert.execute(tra, {{DataType::String, c.codigo},
                                 {DataType::String, c.descricao},
                                 {DataType::String, c.debCre},
                                 {DataType::String, c.despesa}});
    }
    // The single settings row. Root and bank movement come from the catalogue's constants, so a
    // change there reaches the settings too.
    fb::Statement::prepare(att, tra,
                           "insert into configuracoes (ID, NOME_EMPRESA, RAIZ_CENTRO_CUSTO_MOVIMENTO, "
                           "MOVIMENTO_BANCARIO, DIAS_FECHAMENTO_CAIXA) values (1, ?, ?, ?, 30)")
        .execute(tra, {{DataType::String, "DISTRIBUIDORA BORVEX LTDA"},
                       {DataType::String, DemoCatalog::kCostCentreRoot},
                       {DataType::String, DemoCatalog::kBankMovement}});
    {
        auto insert = fb::Statement::prepare(att, tra, "insert into tipos_movimento (ID, DESCRICAO) values (?, ?)");
        int id = 0;
        for (const std::string& kind : DemoCatalog::movementKinds())
            insert.execute(tra, {{DataType::Integer, ++id}, {DataType::String, kind}});
    }
    {
        auto insert =
            fb::Statement::prepare(att, tra, "insert into centros_distribuicao (ID, NOME, DB) values (?, ?, ?)");
        int id = 0;
        for (const CentreEntry& c : centres)
            insert.execute(tra, {{DataType::Integer, ++id}, {DataType::String, c.name}, {DataType::String, c.database}});
    }
    tra.commit();
    att.detach();
    // Called by hand so that a failure reaches the caller; after an earlier exception the
    // destructor does the switching instead.
    asyncWrites.finish();
}

namespace {

// The part of a MainProfile that differs between centres. The file name is relative to the set's
// folder, and each plan has its own seed so the centres don't share one random sequence.
struct CentrePlan {
    const char* name;
    const char* file;
    std::uint64_t seed;
    int payees;
    int entriesPerDay;
    int salesPerDay;
};

// BORVEX is the head office and the busiest centre.
constexpr CentrePlan kPlans[] = {
    {"BORVEX", "kestros_borvex.fdb", 1031, 26, 12, 30},
    {"NORTE", "kestros_norte.fdb", 2053, 18, 8, 20},
    {"LITORAL", "kestros_litoral.fdb", 3079, 14, 6, 14},
};
constexpr const char* kSupportFile = "suporte.fdb";

} // namespace

const std::vector<std::string>& demoCentreNames() {
    // Filled once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (const CentrePlan& p : kPlans)
            names.emplace_back(p.name);
        return names;
    }();
    return kNames;
}

// Only joins paths and touches no file. A file added to the set must be listed here, or the check
// for existing files will miss it.
std::vector<std::filesystem::path> demoSetFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files{folder / kSupportFile};
    for (const CentrePlan& p : kPlans)
        files.push_back(folder / p.file);
    return files;
}

DemoSet createDemoSet(const std::filesystem::path& folder, DateTime today) {
    std::filesystem::create_directories(folder);
    // The centres' paths are stored in the support database, so they are made absolute; a relative
    // one would depend on the working directory of whoever reads it.
    const std::filesystem::path base = std::filesystem::absolute(folder);
    // All files are checked before the first is created, so a refusal adds no database to the
    // folder.
    for (const std::filesystem::path& f : demoSetFiles(base))
        if (std::filesystem::exists(f))
            throw std::runtime_error("o arquivo de demonstração " + f.string() + " já existe");

    DemoSet set;
    set.supportDatabase = (base / kSupportFile).string();
    std::vector<CentreEntry> entries;
    // Months isn't set from the plan, so each centre gets the profile's default of 6.
    for (const CentrePlan& plan : kPlans) {
        MainProfile profile;
        profile.centre = plan.name;
        profile.seed = plan.seed;
        profile.today = today;
        profile.payees = plan.payees;
        profile.entriesPerDay = plan.entriesPerDay;
        profile.salesPerDay = plan.salesPerDay;
        DemoCentre centre;
        centre.name = plan.name;
        centre.database = (base / plan.file).string();
        centre.stats = createMainDatabase(centre.database, profile);
        // Copies the name and path before the next line moves the centre away; swapped, the entry
        // would be built from moved-from strings.
        entries.push_back({centre.name, centre.database});
        set.centres.push_back(std::move(centre));
    }
    createSupportDatabase(set.supportDatabase, entries);
    return set;
}

} // namespace kestros::demo
