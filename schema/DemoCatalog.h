#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestros::demo {

class DemoRandom;

// A payee as the generators need it. Sales representatives earn a commission
// rate; drivers have none, which is also how a payee read back from a database
// is told apart.
struct DemoPayee {
    int codigo = 0;
    std::string nome;
    double percentual = 0; // commission in percent; 0 for drivers
    bool active = true;
    std::optional<int> codFornecedor;

    bool isDriver() const { return percentual == 0.0; }
};

struct DemoCostCentre {
    std::string codigo;
    std::string descricao;
    std::string debCre;  // "DÉBITO" or "CRÉDITO"
    std::string despesa; // "SIM", "NÃO" or "NT"
};

struct DemoBankAccount {
    std::string nomeBanco;
    std::string numeroBanco;
    std::string agencia;
    std::string conta;
    std::string titular;
    double saldoInicial = 0;
    bool ativa = true;
};

struct DemoProduct {
    std::string descricao;
    double preco = 0; // usual gross price of one unit
};

// The fixed content of the demo databases: the same in every centre.
struct DemoCatalog {
    // Code prefix of the cost centres offered for posting.
    static constexpr const char* kCostCentreRoot = "2.01";
    // The movement kind that takes a bank account.
    static constexpr const char* kBankMovement = "MOVIMENTO BANCÁRIO";

    static const std::vector<DemoCostCentre>& costCentres();
    static const std::vector<DemoBankAccount>& bankAccounts();
    static const std::vector<std::string>& movementKinds();
    static const std::vector<DemoProduct>& products();
    static const std::vector<std::string>& users();

    // `count` payees with distinct names and codes: about two in three are
    // sales representatives, the rest drivers, some of whom (outsourced) have
    // codes from 10001 on; about one in five is inactive. At least two of each
    // of those kinds when count allows.
    static std::vector<DemoPayee> makePayees(int count, DemoRandom& random);
};

} // namespace kestros::demo
