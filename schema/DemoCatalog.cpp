/*
 * Holds the fixed lists that fill the demo databases and generates payees from random draws. Each
 * public list is a function-local static, built on the first call and handed out by reference, so
 * repeated calls share one copy. makePayees instead settles a payee's kind largely from its index
 * and draws code, name, rate, status and supplier code from the caller's DemoRandom. Adding,
 * dropping or reordering a draw therefore changes what the same seed gives from that point on.
 */
#include "schema/DemoCatalog.h"

#include "schema/DemoRandom.h"

#include <set>

namespace kestros::demo {

const std::vector<DemoCostCentre>& DemoCatalog::costCentres() {
    // Revenue and administrative branches sit outside the posting root, so the
    // root filter has something to leave out; under the root, leaves come at
    // the third and at the fourth level.
    static const std::vector<DemoCostCentre> kCentres = {
        {"1", "RECEITAS", "CRÉDITO", "NT"},
        {"1.01", "Vendas de mercadorias", "CRÉDITO", "NT"},
        {"1.01.001", "Vendas à vista", "CRÉDITO", "NT"},
        {"1.01.002", "Vendas a prazo", "CRÉDITO", "NT"},
        {"1.02", "Receitas financeiras", "CRÉDITO", "NT"},
        {"1.02.001", "Juros e descontos obtidos", "CRÉDITO", "NT"},
        {"2", "DESPESAS", "DÉBITO", "SIM"},
        {"2.01", "Despesas comerciais", "DÉBITO", "SIM"},
        {"2.01.01", "Comissões", "DÉBITO", "SIM"},
        {"2.01.01.001", "Comissão de vendedores", "DÉBITO", "SIM"},
        {"2.01.01.002", "Comissão de supervisores", "DÉBITO", "SIM"},
        {"2.01.01.003", "Estorno de comissão por devolução", "CRÉDITO", "NÃO"},
        {"2.01.02", "Fretes e carretos", "DÉBITO", "SIM"},
        {"2.01.02.001", "Frete de entrega", "DÉBITO", "SIM"},
        {"2.01.02.002", "Adiantamento a motoristas", "DÉBITO", "NÃO"},
        {"2.01.02.003", "Devolução de adiantamento", "CRÉDITO", "NÃO"},
        {"2.01.03", "Bonificações e premiações", "DÉBITO", "SIM"},
        {"2.01.03.001", "Prêmio por meta atingida", "DÉBITO", "SIM"},
        {"2.01.03.002", "Campanha de incentivo de verão", "DÉBITO", "SIM"},
        {"2.01.04", "Manutenção de veículos de entrega", "DÉBITO", "SIM"},
        {"2.01.05", "Pedágios e estacionamento", "DÉBITO", "NT"},
        {"2.02", "Despesas administrativas", "DÉBITO", "SIM"},
        {"2.02.001", "Aluguel do depósito", "DÉBITO", "SIM"},
        {"2.02.002", "Energia elétrica", "DÉBITO", "SIM"},
        {"2.02.003", "Água e esgoto", "DÉBITO", "SIM"},
    };
    return kCentres;
}

// createSupportDatabase numbers these rows by position, so ITAÚ, the fourth, gets ID 4; a row put
// in the middle shifts the IDs after it. The last account is the inactive one.
const std::vector<DemoBankAccount>& DemoCatalog::bankAccounts() {
    static const std::vector<DemoBankAccount> kAccounts = {
        {"BANCO DO BRASIL", "001", "3344-5", "10.234-7", "DISTRIBUIDORA BORVEX LTDA", 15230.55, true},
        {"CAIXA ECONÔMICA FEDERAL", "104", "0621", "00.987-1", "DISTRIBUIDORA BORVEX LTDA", 8200.00, true},
        {"BRADESCO", "237", "1290-3", "55.102-9", "DISTRIBUIDORA BORVEX LTDA", 0.00, true},
        {"ITAÚ UNIBANCO", "341", "8765", "23.456-0", "DISTRIBUIDORA BORVEX LTDA - FILIAL NORTE", 4310.20, true},
        {"SICOOB CREDIPÉ", "756", "4021", "77.001-3", "DISTRIBUIDORA BORVEX LTDA - FILIAL LITORAL", 1999.90, true},
        {"BANCO SANTANDER", "033", "2208", "13.579-2", "DISTRIBUIDORA BORVEX LTDA", 0.00, false},
    };
    return kAccounts;
}

const std::vector<std::string>& DemoCatalog::movementKinds() {
    // kBankMovement is used here instead of a literal because the settings row stores the same
    // constant; the two texts have to match for the setting to name an existing kind.
    static const std::vector<std::string> kKinds = {
        "CAIXA GERAL", kBankMovement, "FUNDO FIXO", "CHEQUES A COMPENSAR", "CARTÃO CORPORATIVO",
    };
    return kKinds;
}

const std::vector<DemoProduct>& DemoCatalog::products() {
    static const std::vector<DemoProduct> kProducts = {
        {"Refrigerante guaraná 2 L - fardo c/ 6", 29.90},
        {"Água mineral sem gás 500 ml - fardo c/ 12", 14.40},
        {"Cerveja pilsen lata 350 ml - caixa c/ 12", 42.00},
        {"Suco de caju concentrado 1 L", 8.75},
        {"Açúcar cristal 5 kg", 22.50},
        {"Café torrado e moído 500 g", 17.90},
        {"Biscoito de polvilho 100 g - caixa c/ 20", 38.00},
        {"Feijão carioca tipo 1 - 1 kg", 8.20},
        {"Óleo de soja 900 ml - caixa c/ 20", 139.00},
        {"Macarrão espaguete 500 g - fardo c/ 10", 31.50},
        {"Achocolatado em pó 400 g", 9.60},
        {"Sabão em pó 1 kg - caixa c/ 12", 118.80},
        {"Arroz agulhinha tipo 1 - 5 kg", 27.40},
        {"Leite UHT integral 1 L - caixa c/ 12", 59.90},
        {"Pão de mel com cobertura - display c/ 24", 45.60},
    };
    return kProducts;
}

const std::vector<std::string>& DemoCatalog::users() {
    static const std::vector<std::string> kUsers = {"SYSDBA", "MARCIA.S", "ROGERIO", "JULIANA.F", "JOÃO.PEDRO"};
    return kUsers;
}

namespace {

const std::vector<std::string> kFirstNames = {
    "JOÃO", "JOSÉ", "MARIA", "ANTÔNIO", "FRANCISCO", "ANA", "LUÍS", "PAULO", "CARLOS", "MÁRCIA",
    "SEBASTIÃO", "CONCEIÇÃO", "RAIMUNDO", "LÚCIA", "FÁBIO", "JOANA", "ANDRÉ", "SÉRGIO", "PATRÍCIA", "VINÍCIUS",
    "CÉLIA", "EDUARDO", "GONÇALO", "INÊS", "MÔNICA", "ROGÉRIO", "TÂNIA", "CAIO", "VALÉRIA", "DÉBORA",
};
const std::vector<std::string> kSurnames = {
    "DA SILVA", "DOS SANTOS", "PEREIRA", "OLIVEIRA", "DE SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "LIMA", "GONÇALVES",
    "GOMES", "RIBEIRO", "MARTINS", "CARVALHO", "ARAÚJO", "BRANDÃO", "FALCÃO", "CONCEIÇÃO", "ASSUNÇÃO", "MAGALHÃES",
    "DE LIMA", "MONTEIRO", "DE ASSIS", "BARBOSA", "SIMÕES",
};
const std::vector<std::string> kCarriers = {
    "TRANSPORTES SÃO JORGE LTDA", "RÁPIDO LITORÂNEO TRANSPORTES", "TRANSPORTADORA BOA VIAGEM", "FRETES ÁGUIA DOURADA ME",
    "LOGÍSTICA PÉ NA ESTRADA", "TRANSPORTES IRMÃOS MACÊDO",
};

} // namespace

// Codes only ever step upward within their own series, which keeps them distinct; names are kept
// distinct by the local set, so only within one call. A count of zero or less gives an empty list.
std::vector<DemoPayee> DemoCatalog::makePayees(int count, DemoRandom& random) {
    std::vector<DemoPayee> out;
    std::set<std::string> names;
    const auto freshName = [&](bool company) {
        for (;;) {
            std::string name = company ? random.pick(kCarriers)
                                       : random.pick(kFirstNames) + " " + random.pick(kSurnames);
            // Two-part names allow 30 x 25 = 750 combinations; a second surname on about three in
            // ten widens that, so the retry loop seldom has to repeat for small sets.
            if (!company && random.chance(0.3))
                name += " " + random.pick(kSurnames);
            // insert() reports whether the name was new, so the check and the reservation are one
            // step.
            if (names.insert(name).second)
                return name;
            if (company) // few carriers: fall back to a person
                company = false;
        }
    };
    int repCode = 0;
    int outsourcedCode = 10000;
    for (int i = 0; i < count; ++i) {
        DemoPayee p;
        // The first payees cover every kind, whatever the seed, so even a small
        // set has drivers, outsourced codes and inactive payees.
        const bool driver = i % 3 == 2;
        // Indexes 5, 11, 17 and so on are outsourced without a draw; the other drivers, at 2, 8,
        // 14, become so with a chance of 0.3.
        const bool outsourced = driver && (i % 6 == 5 || random.chance(0.3));
        if (outsourced) {
            outsourcedCode += random.between(1, 40);
            p.codigo = outsourcedCode;
        } else {
            // Steps of at most 3 keep this series under 10001 for up to 3333 payees that are not
            // outsourced (3333 x 3 = 9999), clear of the outsourced codes.
            repCode += random.between(1, 3);
            p.codigo = repCode;
        }
        // Only outsourced drivers can get a carrier's name, and even they get a person's name if
        // the carrier drawn is already taken.
        p.nome = freshName(outsourced && random.chance(0.5));
        // A representative's rate starts at 2.0 and rises in quarter points, so a draw of 4 gives
        // 3.0. It must never reach 0, since isDriver() tells the kinds apart by that value alone.
        p.percentual = driver ? 0.0 : 2.0 + 0.25 * random.between(0, 12);
        // Indexes 3, 8, 13 and so on are always inactive. The extra random chance starts at index
        // 11, and for earlier indexes no number is drawn.
        p.active = !(i % 5 == 3 || (i > 10 && random.chance(0.1)));
        if (!random.chance(0.1))
            p.codFornecedor = outsourced ? 7000 + (p.codigo - 10000) : 3000 + p.codigo;
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace kestros::demo
