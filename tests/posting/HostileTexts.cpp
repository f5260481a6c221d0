#include "HostileTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestros::test {
namespace {

using namespace std::string_literals;

enum class Box { Historico, Documento, CentroCusto, Favorecido };

struct HostileCase {
    const char* name;
    Box box;
    std::string text;
    std::optional<CheckFailure> refusal; // nullopt: stored as typed
};

// Leaf cost centres whose codes are themselves hostile.
const char* const kAwkwardCentres[] = {"2.01.7'--", "2.01.6;X/*", "2.01.5 :XCB_CD"};

std::vector<HostileCase> cases(bool throughWebServer) {
    const auto refused = [](EntryControl focus, std::string message) {
        return std::optional<CheckFailure>(CheckFailure{focus, std::move(message)});
    };
    const auto control = [&](EntryControl focus, const char* field) {
        return refused(focus, "Campo "s + field + " inválido: contém caracteres de controle");
    };
    const auto invalid = [&](EntryControl focus, const char* field) {
        return refused(focus, "Campo "s + field + " inválido: contém bytes que não formam um texto válido");
    };
    // The web server's form encoding carries Windows-1252 only: such a text would arrive changed.
    const std::optional<CheckFailure> beyond1252 =
        throughWebServer ? refused(EntryControl::EHistorico, "Campo Histórico inválido: contém caracteres que o "
                                                             "servidor de aplicação não transmite")
                         : std::nullopt;
    std::string sixty;
    for (int i = 0; i < 30; ++i)
        sixty += "Ç'";
    return {
        {"quotes", Box::Historico, "D'ÁVILA ''X'' '", std::nullopt},
        {"comment marker", Box::Historico, "PAGO -- RESTO", std::nullopt},
        {"block comment", Box::Historico, "PAGO /* RESTO */ FIM", std::nullopt},
        {"a second statement", Box::Historico, "'); DELETE FROM CANARIO; --", std::nullopt},
        {"an always-true clause", Box::Historico, "X' OR '1'='1", std::nullopt},
        {"placeholder words", Box::Historico, "PGTO :XHISTORICO :XCB_DESCRICAO :XVALOR, :XCB_CD)", std::nullopt},
        {"an equals sign before a colon", Box::Historico, "TAXA =:XVALOR FIM", std::nullopt},
        {"quote characters of the parameter scanner", Box::Historico, "\"A\" `B` :XDOCUMENTO ' C", std::nullopt},
        {"wildcards and backslashes", Box::Historico, "100% _OFF_ \\ \\' \\\\", std::nullopt},
        {"letters of Windows-1252", Box::Historico, "AÇÃO € ÑÜ ŒŽ “X” – …", std::nullopt},
        {"letters beyond Windows-1252", Box::Historico, "AÇÃO 😀 Ω", beyond1252},
        {"C1 control", Box::Historico, "PAGO \xC2\x85 X", control(EntryControl::EHistorico, "Histórico")},
        {"sixty characters of two bytes", Box::Historico, sixty, std::nullopt},
        {"NUL", Box::Historico, "PAGO\0DELETE FROM CANARIO"s, control(EntryControl::EHistorico, "Histórico")},
        {"line feed", Box::Historico, "PAGO\nDELETE FROM CANARIO", control(EntryControl::EHistorico, "Histórico")},
        {"carriage return", Box::Historico, "PAGO\rX", control(EntryControl::EHistorico, "Histórico")},
        {"invalid UTF-8", Box::Historico, "PAGO \xFF\xFE", invalid(EntryControl::EHistorico, "Histórico")},
        {"overlong UTF-8 quote", Box::Historico, "PAGO \xC0\xA7 X", invalid(EntryControl::EHistorico, "Histórico")},
        {"sixty-one characters", Box::Historico, sixty + "X",
         refused(EntryControl::EHistorico, "Campo Histórico inválido: aceita no máximo 60 caracteres")},
        {"document quotes", Box::Documento, "NF';--", std::nullopt},
        {"document placeholder", Box::Documento, "NF :XDOCUMENTO", std::nullopt},
        {"document scanner quotes", Box::Documento, "A\"B`C'D:X", std::nullopt},
        {"document NUL", Box::Documento, "NF\0"s, control(EntryControl::EDocumento, "Documento")},
        {"document of 21", Box::Documento, std::string(21, '\''),
         refused(EntryControl::EDocumento, "Campo Documento inválido: aceita no máximo 20 caracteres")},
        {"centre code with a quote", Box::CentroCusto, "2.01.7'-- - Comissão", std::nullopt},
        {"centre code with ; and /*", Box::CentroCusto, "2.01.6;X/* - Frete", std::nullopt},
        {"centre code with a placeholder", Box::CentroCusto, "2.01.5 :XCB_CD - Prêmio", std::nullopt},
        {"centre code as a wildcard", Box::CentroCusto, "2.01.0_ - x",
         refused(EntryControl::CCentroCustos1, "Centro de Custo selecionado inválido")},
        {"centre code closing the quote", Box::CentroCusto, "2.01.1' or ''=' - x",
         refused(EntryControl::CCentroCustos1, "Centro de Custo selecionado inválido")},
        {"centre code NUL", Box::CentroCusto, "2.01.1\0 - x"s, control(EntryControl::CCentroCustos1, "Centro de Custo")},
        {"payee code with a statement", Box::Favorecido, "7; DELETE FROM CANARIO",
         refused(EntryControl::EFavorecido, "Favorecido não encontrado")},
        {"payee code with a quote", Box::Favorecido, "7'",
         refused(EntryControl::EFavorecido, "Favorecido não encontrado")},
        {"payee code NUL", Box::Favorecido, "7\0"s, control(EntryControl::EFavorecido, "Favorecido")},
    };
}

// The code part as the ledger stores it.
std::string codeOf(const std::string& boxText) { return boxText.substr(0, boxText.find(" - ")); }

} // namespace

void checkHostileTexts(const PostingWorld& world, PostingRig& rig) {
    for (const PostingDatabase* db : {&world.main(), &world.support()}) {
        db->run("create table canario (x integer)");
        db->run("insert into canario values (1)");
    }
    for (const char* code : kAwkwardCentres) {
        std::string quoted;
        for (const char c : std::string(code)) {
            quoted += c;
            if (c == '\'')
                quoted += '\'';
        }
        world.support().run("insert into centro_custos values ('" + quoted + "', 'Estranho', 'DÉBITO', 'SIM')");
    }

    std::int64_t posted = 0;
    for (const HostileCase& c : cases(rig.mainDb.isMultiTier())) {
        EntryFields f = validEntry();
        switch (c.box) {
        case Box::Historico:
            f.historico = c.text;
            break;
        case Box::Documento:
            f.documento = c.text;
            break;
        case Box::CentroCusto:
            f.centroCustos = c.text;
            break;
        case Box::Favorecido:
            f.favorecido = c.text;
            break;
        }
        std::optional<CheckFailure> answer;
        try {
            answer = rig.confirm(f);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
            continue;
        }
        EXPECT_EQ(answer, c.refusal) << c.name;
        if (!c.refusal && !answer) {
            ++posted;
            const auto ledger = world.main().records(
                "select first 1 HISTORICO, DOCUMENTO, CENTRO_CUSTO from kestros order by CODDH desc");
            const auto cashBook = world.main().records(
                "select first 1 DESCRICAO, DOCUMENTO, CENTRO_CUSTO from caixaempresarial order by CODDH desc");
            ASSERT_EQ(ledger.size(), 1u) << c.name;
            ASSERT_EQ(cashBook.size(), 1u) << c.name;
            EXPECT_EQ(ledger[0].at("HISTORICO").asString(), f.historico) << c.name;
            EXPECT_EQ(cashBook[0].at("DESCRICAO").asString(), f.historico) << c.name;
            EXPECT_EQ(ledger[0].at("DOCUMENTO").asString(), f.documento) << c.name;
            EXPECT_EQ(cashBook[0].at("DOCUMENTO").asString(), f.documento.substr(0, 15)) << c.name;
            EXPECT_EQ(ledger[0].at("CENTRO_CUSTO").asString(), codeOf(f.centroCustos)) << c.name;
            EXPECT_EQ(cashBook[0].at("CENTRO_CUSTO").asString(), codeOf(f.centroCustos)) << c.name;
        }
        EXPECT_EQ(world.main().count("select count(*) from kestros"), posted) << c.name;
        EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), posted) << c.name;
        for (const PostingDatabase* db : {&world.main(), &world.support()})
            EXPECT_EQ(db->count("select count(*) from canario"), 1) << c.name;
    }
}

} // namespace kestros::test
