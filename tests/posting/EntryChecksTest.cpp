/*
 * Runs firstFailedCheck over variations of a valid entry and compares the message and the control
 * to focus that come back, or expects nothing when the entry passes. The cases are tables of small
 * changes, each applied to a fresh test::validEntry(). CountingLeaves stands in for the database's
 * leaf count and records the codes it is asked for, so the tests also show that an entry refused
 * by an earlier check never reaches the database.
 */
#include "posting/EntryChecks.h"
#include "PostingWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestros {
namespace {

using C = EntryControl;

struct CheckCase {
    const char* name;
    std::function<void(EntryFields&)> change;
    // std::nullopt means the changed entry passes all the checks.
    std::optional<CheckFailure> expected;
    bool asksForLeaf = true; // whether the leaf count is reached
};

// The leaf count is the database's; here it answers 1 for the one leaf the
// valid entry names and 3 for anything else.
struct CountingLeaves {
    // An empty list after a run means that the checks stopped before the leaf count.
    std::vector<std::string> asked;
    std::int32_t operator()(const std::string& code) {
        asked.push_back(code);
        return code == "2.01.1" ? 1 : 3;
    }
};

// The number in a case's name is the place of its check in the order. Cases that break several
// checks at once pin that order: a wholly empty entry is refused for its payee, and one with
// neither document nor value for its document.
TEST(EntryChecks, FirstFailingCheckGivesItsMessageAndFocus) {
    // Zero and negative values get the short message, too large ones this text with the limit. A
    // double of this size still tells cents apart: its steps near 10 trillion are about 0.002.
    const std::string kTooLarge = "Campo Valor inválido: o maior valor aceito é 9.999.999.999.999,99";
    const std::vector<CheckCase> cases = {
        {"a valid entry", [](EntryFields&) {}, std::nullopt},
        {"1 empty payee", [](EntryFields& f) { f.favorecido.clear(); }, CheckFailure{C::EFavorecido, "Campo Favorecido inválido"}, false},
        {"1 comes before every other", [](EntryFields& f) { f = EntryFields{}; }, CheckFailure{C::EFavorecido, "Campo Favorecido inválido"}, false},
        {"2 empty history", [](EntryFields& f) { f.historico.clear(); }, CheckFailure{C::EHistorico, "Campo Histórico inválido"}, false},
        {"2 blanks are content", [](EntryFields& f) { f.historico = "   "; }, std::nullopt},
        {"3 movement enabled, none chosen", [](EntryFields& f) { f.movimento = {true, false, ""}; }, CheckFailure{C::CMovimento, "Campo Movimento inválido"}, false},
        {"3 movement disabled and empty passes", [](EntryFields& f) { f.movimento = {false, false, ""}; }, std::nullopt},
        {"4 local enabled, none chosen", [](EntryFields& f) { f.local = {true, false, ""}; }, CheckFailure{C::CLocal, "Campo Local inválido"}, false},
        {"5 empty document", [](EntryFields& f) { f.documento.clear(); }, CheckFailure{C::EDocumento, "Campo Documento inválido"}, false},
        {"6 zero value", [](EntryFields& f) { f.valor = 0; }, CheckFailure{C::EValor, "Campo Valor inválido"}, false},
        {"6 negative value", [](EntryFields& f) { f.valor = -1; }, CheckFailure{C::EValor, "Campo Valor inválido"}, false},
        {"6 the largest amount both stores keep", [](EntryFields& f) { f.valor = 9999999999999.99; }, std::nullopt},
        {"6 a cent above it", [](EntryFields& f) { f.valor = 10000000000000.0; }, CheckFailure{C::EValor, kTooLarge}, false},
        {"6 twenty digits", [](EntryFields& f) { f.valor = 12345678901234567890.0; }, CheckFailure{C::EValor, kTooLarge}, false},
        {"7 account enabled, none chosen", [](EntryFields& f) { f.conta = {true, false, ""}; }, CheckFailure{C::CConta1, "Campo Conta/Ag/Banco inválido"}, false},
        {"7 account disabled and empty passes", [](EntryFields& f) { f.conta = {false, false, ""}; }, std::nullopt},
        {"8 text without separator", [](EntryFields& f) { f.centroCustos = "2.01.1"; }, CheckFailure{C::CCentroCustos1, "Campo Centro de Custo inválido"}, false},
        {"8 separator first", [](EntryFields& f) { f.centroCustos = " - Comissões"; }, CheckFailure{C::CCentroCustos1, "Campo Centro de Custo inválido"}, false},
        {"9 not a leaf", [](EntryFields& f) { f.centroCustos = "2.01 - Despesas comerciais"; }, CheckFailure{C::CCentroCustos1, "Centro de Custo selecionado inválido"}},
        {"earlier check wins over a later one", [](EntryFields& f) { f.documento.clear(); f.valor = 0; }, CheckFailure{C::EDocumento, "Campo Documento inválido"}, false},
    };
    for (const CheckCase& c : cases) {
        EntryFields f = test::validEntry();
        c.change(f);
        CountingLeaves leaves;
        // std::ref hands over the counter itself; a copy would keep the asked codes to itself and
        // leave leaves.asked empty.
        EXPECT_EQ(firstFailedCheck(f, std::ref(leaves)), c.expected) << c.name;
        EXPECT_EQ(!leaves.asked.empty(), c.asksForLeaf) << c.name;
    }
}

TEST(EntryChecks, LeafCountGetsTheCodeBeforeTheSeparatorBlanksKept) {
    EntryFields f = test::validEntry();
    // The text is cut at the first " - ", so the later one stays in the description. The leading
    // blank belongs to the code, which is why " 2.01.1" is what the counter gets; its answer does
    // not matter here.
    f.centroCustos = " 2.01.1 - Comissões - extra";
    CountingLeaves leaves;
    firstFailedCheck(f, std::ref(leaves));
    EXPECT_EQ(leaves.asked, std::vector<std::string>{" 2.01.1"});
}

struct TextCase {
    const char* name;
    std::function<void(EntryFields&)> change;
    C focus;
    std::string message;
};

TEST(EntryChecks, TypedTextsThatCannotBeStoredAsTypedAreRefusedBeforeTheDatabaseIsAsked) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL and the X after it; as a plain literal the history would end at
    // "PAGO". In the invalid UTF-8 cases \xC3 opens a two-byte letter, but \x28 cannot continue
    // it, and in the document the text ends before the second byte. The cost-centre limit applies
    // to the code before the separator, here 51 characters.
    const std::vector<TextCase> cases = {
        {"NUL in the history", [](EntryFields& f) { f.historico = "PAGO\0X"s; }, C::EHistorico,
         "Campo Histórico inválido: contém caracteres de controle"},
        {"line break in the document", [](EntryFields& f) { f.documento = "NF\n1"; }, C::EDocumento,
         "Campo Documento inválido: contém caracteres de controle"},
        {"invalid UTF-8 in the history", [](EntryFields& f) { f.historico = "PAGO \xC3\x28"; }, C::EHistorico,
         "Campo Histórico inválido: contém bytes que não formam um texto válido"},
        {"a cut multibyte letter in the document", [](EntryFields& f) { f.documento = "NF \xC3"; }, C::EDocumento,
         "Campo Documento inválido: contém bytes que não formam um texto válido"},
        {"history beyond its 60 characters", [](EntryFields& f) { f.historico = std::string(61, 'A'); }, C::EHistorico,
         "Campo Histórico inválido: aceita no máximo 60 caracteres"},
        {"document beyond its 20 characters", [](EntryFields& f) { f.documento = std::string(21, '9'); }, C::EDocumento,
         "Campo Documento inválido: aceita no máximo 20 caracteres"},
        {"cost-centre code beyond the ledger's 50", [](EntryFields& f) { f.centroCustos = std::string(51, '2') + " - x"; },
         C::CCentroCustos1, "Campo Centro de Custo inválido: aceita no máximo 50 caracteres"},
        {"tab in the cost-centre code", [](EntryFields& f) { f.centroCustos = "2.01\t1 - x"; }, C::CCentroCustos1,
         "Campo Centro de Custo inválido: contém caracteres de controle"},
        {"DEL in a pasted payee code", [](EntryFields& f) { f.favorecido = "7\x7F"; }, C::EFavorecido,
         "Campo Favorecido inválido: contém caracteres de controle"},
    };
    for (const TextCase& c : cases) {
        EntryFields f = test::validEntry();
        c.change(f);
        CountingLeaves leaves;
        // The extra parentheses keep the macro from splitting the braced value at its comma.
        EXPECT_EQ(firstFailedCheck(f, std::ref(leaves)), (CheckFailure{c.focus, c.message})) << c.name;
        // Even a bad cost-centre code is refused before it is used to ask for a leaf count.
        EXPECT_TRUE(leaves.asked.empty()) << c.name;
    }
}

TEST(EntryChecks, WidthsCountCharactersNotBytes) {
    EntryFields f = test::validEntry();
    f.historico.clear();
    for (int i = 0; i < 60; ++i)
        f.historico += "Ç"; // 120 bytes, 60 characters
    // 20 characters in 40 bytes, so a limit counted in bytes would refuse this document.
    f.documento.clear();
    for (int i = 0; i < 20; ++i)
        f.documento += "Ã";
    CountingLeaves leaves;
    EXPECT_EQ(firstFailedCheck(f, std::ref(leaves)), std::nullopt);
}

} // namespace
} // namespace kestros
