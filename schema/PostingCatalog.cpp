// addPostingCatalog: the cost centres, payees and accounts of a large
// distributor, for the posting window's measurements.
#include "schema/DemoData.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schema/DemoCatalog.h"
#include "schema/DemoRandom.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kestros::demo {
namespace {

// Taken by group number modulo 10, while the region changes every ten groups, so 120 groups pass
// before a heading repeats. Group 23 is "Manutenção da frota - Litoral Norte".
const std::vector<std::string> kGroupSubjects = {
    "Comissões da equipe", "Fretes e entregas", "Bonificações", "Manutenção da frota", "Pedágios e viagens",
    "Campanhas de vendas", "Adiantamentos", "Prêmios de metas", "Devoluções e estornos", "Combustível",
};
const std::vector<std::string> kRegions = {
    "Capital", "Região Metropolitana", "Litoral Norte", "Litoral Sul", "Sertão", "Agreste", "Vale do Rio",
    "Serra", "Zona da Mata", "Triângulo", "Planalto", "Fronteira Oeste",
};
const std::vector<std::string> kLeafSubjects = {
    "vendedores", "supervisores", "motoristas", "ajudantes", "promotores", "representantes", "terceirizados",
    "coordenadores",
};
const std::vector<std::string> kBanks = {
    "BANCO DO BRASIL", "CAIXA ECONÔMICA FEDERAL", "BRADESCO", "ITAÚ UNIBANCO", "SANTANDER", "SICOOB", "SICREDI",
    "BANRISUL", "BANCO DO NORDESTE",
};

// Reads one number in a transaction of its own, so it sees committed rows only and not what the
// caller's open transaction has inserted. An empty table yields NULL, which becomes 0, and the
// callers then start numbering at 1.
std::int32_t maxOf(const fb::Attachment& att, const std::string& sql) {
    fb::Transaction tra = fb::Transaction::start(att);
    const TableData t = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    return t.rowCount == 0 || t.value(0, 0).isNull() ? 0 : t.value(0, 0).asInteger();
}

// Two is the least width, not a limit: 7 gives "07", but 100 gives "100".
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string threeDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// Groups and leaves both count towards `count`. For 120 this makes two full groups of 50 rows, 06
// and 07, then group 08 with 19 leaves. Zero or less adds nothing.
void addCostCentres(const fb::Attachment& att, int count, DemoRandom& random) {
    fb::Transaction tra = fb::Transaction::start(att);
    auto insert = fb::Statement::prepare(
        att, tra, "insert into centro_custos (CODIGO, DESCRICAO, DEB_CRE, DESPESA) values (?, ?, ?, ?)");
    const std::string root = DemoCatalog::kCostCentreRoot;
    // The catalogue's own groups end at 2.01.05; these follow, each with up to 49 leaves.
    int group = 6, made = 0;
    while (made < count) {
        const std::string groupCode = root + "." + twoDigits(group);
        const std::string subject = kGroupSubjects[static_cast<std::size_t>(group) % kGroupSubjects.size()];
        const std::string region = kRegions[static_cast<std::size_t>(group / 10) % kRegions.size()];
        insert.execute(tra, {{DataType::String, groupCode},
                             {DataType::String, subject + " - " + region},
                             {DataType::String, "DÉBITO"},
                             {DataType::String, "SIM"}});
        ++made;
        // The second condition stops in the middle of a group once the total is reached. The leaf
        // number starts again at 1 in each group, and the group's code in front keeps the full
        // codes distinct.
        for (int leaf = 1; leaf <= 49 && made < count; ++leaf, ++made) {
            const bool credit = random.chance(0.12);
            // Credits, about 12%, are never an expense. Of the debits a fifth become "NT", so the
            // whole splits into roughly 12% "NÃO", 18% "NT" and 70% "SIM".
            const char* expense = credit ? "NÃO" : (random.chance(0.2) ? "NT" : "SIM");
            insert.execute(tra, {{DataType::String, groupCode + "." + threeDigits(leaf)},
                                 {DataType::String, subject + " de " + random.pick(kLeafSubjects) + " " +
                                                        std::to_string(leaf)},
                                 {DataType::String, credit ? "CRÉDITO" : "DÉBITO"},
                                 {DataType::String, expense}});
        }
        ++group;
    }
    tra.commit();
}

// IDs run on from the highest one present. Account 1234 of a run has 001.234 in the middle of its
// number, whatever random digits stand around it.
void addBankAccounts(const fb::Attachment& att, int count, DemoRandom& random) {
    fb::Transaction tra = fb::Transaction::start(att);
    auto insert = fb::Statement::prepare(
        att, tra,
        "insert into contas_bancarias (ID, NOME_BANCO, NUMERO_BANCO, AGENCIA, CONTA, TITULAR, SALDO_INICIAL, ATIVA) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)");
    // Read once, before the first insert; the loop then counts up from it by itself.
    const std::int32_t firstId = maxOf(att, "select max(ID) from contas_bancarias") + 1;
    for (int i = 0; i < count; ++i) {
        // Banks take turns, so they differ by at most one account. The bank number comes from the
        // same index, which gives every account of a bank the same one: index 2 gives 74, written
        // "074".
        const std::size_t bank = static_cast<std::size_t>(i) % kBanks.size();
        char agency[16], account[24];
        std::snprintf(agency, sizeof agency, "%04d-%d", 1000 + random.between(0, 8999), random.between(0, 9));
        // The running number keeps every account distinct.
        std::snprintf(account, sizeof account, "%02d.%03d.%03d-%d", random.between(10, 99), i / 1000, i % 1000,
                      random.between(0, 9));
        insert.execute(tra, {{DataType::Integer, firstId + i},
                             {DataType::String, kBanks[bank]},
                             {DataType::String, threeDigits(static_cast<int>(bank) * 37 % 1000)},
                             {DataType::String, std::string(agency)},
                             {DataType::String, std::string(account)},
                             {DataType::String, "DISTRIBUIDORA BORVEX LTDA"},
                             {DataType::Float, random.real(0, 50000)},
                             {DataType::String, random.chance(0.95) ? "SIM" : "NÃO"}});
    }
    tra.commit();
}

// Takes names, percentages and the presence of a supplier from makePayees, but not its codes or
// active flags: codes continue after the highest one stored, and the flag is drawn anew.
void addPayees(const fb::Attachment& att, int count, DemoRandom& random) {
    fb::Transaction tra = fb::Transaction::start(att);
    auto insert = fb::Statement::prepare(
        att, tra,
        "insert into favorecidos_kestros (CODIGO, NOME, PERCENTUAL, ATIVO, COD_FORNECEDOR) values (?, ?, ?, ?, ?)");
    const std::int32_t firstCode = maxOf(att, "select max(CODIGO) from favorecidos_kestros") + 1;
    const std::vector<DemoPayee> payees = DemoCatalog::makePayees(count, random);
    for (std::size_t i = 0; i < payees.size(); ++i) {
        const DemoPayee& p = payees[i];
        // The supplier code is derived from this one: payee 41 gets 30041 if makePayees gave it a
        // supplier, and NULL otherwise.
        const std::int32_t code = firstCode + static_cast<std::int32_t>(i);
        // Names carry the code so that they stay distinct from the payees already there.
        insert.execute(tra, {{DataType::Integer, code},
                             {DataType::String, p.nome + " " + std::to_string(code)},
                             {DataType::Float, p.percentual},
                             {DataType::String, random.chance(0.98) ? "SIM" : "NÃO"}, // nearly all in the window's list
                             p.codFornecedor ? fb::BoundParam{DataType::Integer, 30000 + code}
                                             : fb::BoundParam{DataType::Integer, Value()}});
    }
    tra.commit();
}

} // namespace

// Both databases must already have their tables. One random sequence runs through the three steps,
// so changing the number of cost centres also changes the accounts and payees that follow. Each
// step commits by itself; if a later one throws, the earlier rows stay.
void addPostingCatalog(const std::string& supportPath, const std::string& mainPath, const PostingCatalogSize& size) {
    DemoRandom random(size.seed);
    {
        // The block ends this attachment's lifetime before the main database is opened.
        fb::Attachment support = fb::Attachment::attach(supportPath, embeddedOptions());
        addCostCentres(support, size.costCentres, random);
        addBankAccounts(support, size.bankAccounts, random);
    }
    fb::Attachment main = fb::Attachment::attach(mainPath, embeddedOptions());
    addPayees(main, size.payees, random);
}

} // namespace kestros::demo
