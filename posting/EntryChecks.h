#pragma once

#include "posting/EntryText.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestros {

// The controls of the posting window a check can send the user back to.
enum class EntryControl { EFavorecido, EHistorico, CMovimento, CLocal, EDocumento, EValor, CConta1, CCentroCustos1 };

// A drop-down list as the checks and the post see it.
struct ChoiceState {
    bool enabled = true;
    bool selected = false; // an item is chosen
    std::string text;      // the chosen item's text; empty without one
};

// What the posting window holds when the user confirms, as plain values.
struct EntryFields {
    std::string favorecido;   // EFavorecido: the payee's code as typed
    std::string historico;    // EHistorico
    std::string centroCustos; // CCentroCustos1: the box's whole text
    ChoiceState movimento;    // CMovimento
    std::string cd;           // ECDs
    std::string debCre;       // CDebCre: "DÉBITO" or "CRÉDITO"
    ChoiceState local;        // CLocal: "P" or "D"
    double valor = 0;         // EValor, entered positive
    std::string despesa;      // CDespesa: "SIM", "NÃO" or "NT"
    std::string documento;    // EDocumento
    ChoiceState conta;        // CConta1
    std::string agencia;      // EAgencia
    std::string banco;        // EBanco
    bool lancarMovimento = true; // ClancarMovimento: write the cash-book record too
};

// Why the entry cannot be posted, and where the user goes to mend it.
struct CheckFailure {
    EntryControl focus;
    std::string message;

    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// The widths the window gives its text boxes, which the checks hold typed
// texts to.
inline constexpr std::size_t kHistoricoMaxChars = 60;
inline constexpr std::size_t kDocumentoMaxChars = 20;
inline constexpr std::size_t kCentroCustoMaxChars = 50; // kestros.CENTRO_CUSTO

// The largest amount both stores keep to the cent: kestros.VALOR is a double
// (15 significant digits) and caixaempresarial.VALOR numeric(18,4). Thirteen
// digits before the comma and two after fit both.
inline constexpr double kValorMaximo = 9999999999999.99;
inline constexpr const char* kValorMaximoShown = "9.999.999.999.999,99";

// How many cost centres the code itself and those below it make: the leaf
// check's database lookup.
using LeafCounter = std::function<std::int32_t(const std::string& code)>;

// The checks of a confirmed entry, in their fixed order; the first that fails
// is the answer, nullopt when all pass:
//   1-8  empty payee, empty history, movement enabled without a choice, local
//        enabled without a choice, empty document, a value not above zero or
//        above kValorMaximo, an enabled account list without a choice, a cost
//        centre without a code;
//   then the typed texts (payee, history, cost-centre code, document) must be
//        storable exactly as typed: valid UTF-8, no control characters, within
//        their widths, and through the web server within its code page;
//   9    the cost centre must be a leaf (countLeaf answers exactly 1). It runs
//        last because it asks the database.
// Empty means no characters at all: blanks count as content.
std::optional<CheckFailure> firstFailedCheck(const EntryFields& fields, const LeafCounter& countLeaf,
                                             TextRoute route = TextRoute::Direct);

} // namespace kestros
