/*
 * Checks a confirmed entry and names the first control to mend. The checks run from cheap to
 * costly: presence and range first, then whether each typed text can be stored, and last the
 * caller's database lookup, which is reached only by an entry that passed everything else. Nothing
 * is kept between calls.
 */
#include "posting/EntryChecks.h"

#include "posting/CostCentreCode.h"
#include "posting/EntryText.h"

#include <string_view>

namespace kestros {
namespace {

// A disabled list passes even with nothing selected, since the user could not choose there.
bool unchosen(const ChoiceState& list) { return list.enabled && !list.selected; }

std::optional<CheckFailure> unstorable(EntryControl focus, const char* fieldName, std::string_view text,
                                       std::size_t maxChars, TextRoute route) {
    if (auto why = unstorableText(text, maxChars, route))
        return CheckFailure{focus, "Campo " + std::string(fieldName) + " inválido: " + *why};
    return std::nullopt;
}

} // namespace

std::optional<CheckFailure> firstFailedCheck(const EntryFields& f, const LeafCounter& countLeaf, TextRoute route) {
    using C = EntryControl;
    if (f.favorecido.empty())
        return CheckFailure{C::EFavorecido, "Campo Favorecido inválido"};
    if (f.historico.empty())
        return CheckFailure{C::EHistorico, "Campo Histórico inválido"};
    if (unchosen(f.movimento))
        return CheckFailure{C::CMovimento, "Campo Movimento inválido"};
    if (unchosen(f.local))
        return CheckFailure{C::CLocal, "Campo Local inválido"};
    if (f.documento.empty())
        return CheckFailure{C::EDocumento, "Campo Documento inválido"};
    // Written as a negated comparison so that NaN, which compares false with everything, fails
    // here too.
    if (!(f.valor > 0))
        return CheckFailure{C::EValor, "Campo Valor inválido"};
    // Half a cent of slack: the box's text and the constant may read as neighbouring doubles.
    if (!(f.valor < kValorMaximo + 0.005))
        return CheckFailure{C::EValor, std::string("Campo Valor inválido: o maior valor aceito é ") + kValorMaximoShown};
    if (unchosen(f.conta))
        return CheckFailure{C::CConta1, "Campo Conta/Ag/Banco inválido"};
    // "3.1 - ALUGUEL" gives "3.1"; a text without " - " gives an empty code and stops here, before
    // any lookup.
    const std::string code = costCentreCode(f.centroCustos);
    if (code.empty())
        return CheckFailure{C::CCentroCustos1, "Campo Centro de Custo inválido"};

    // Whether the payee's code names a payee is for the post to find out.
    if (auto bad = unstorable(C::EFavorecido, "Favorecido", f.favorecido, std::string_view::npos, route))
        return bad;
    if (auto bad = unstorable(C::EHistorico, "Histórico", f.historico, kHistoricoMaxChars, route))
        return bad;
    if (auto bad = unstorable(C::CCentroCustos1, "Centro de Custo", code, kCentroCustoMaxChars, route))
        return bad;
    if (auto bad = unstorable(C::EDocumento, "Documento", f.documento, kDocumentoMaxChars, route))
        return bad;

    // The count includes the code itself, so 0 means no such centre and 2 or more means it has
    // centres below it.
    if (countLeaf(code) != 1)
        return CheckFailure{C::CCentroCustos1, "Centro de Custo selecionado inválido"};
    return std::nullopt;
}

} // namespace kestros
