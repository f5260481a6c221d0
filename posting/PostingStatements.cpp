#include "posting/PostingStatements.h"

#include "data/sql/SqlLiterals.h"
#include "data/tavik/ParamInlining.h"
#include "data/table/TextCollation.h"
#include "posting/EntryText.h"
#include "posting/PostingError.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kestros::posting {
namespace {

void requireStatementSafe(std::string_view text) {
    if (!isStatementSafe(text))
        throw PostingError("Um texto informado contém caracteres de controle ou bytes que não formam um texto "
                           "válido.");
}

Param textParam(const char* name, std::string value) {
    requireStatementSafe(value);
    Param p(name);
    p.setAsString(std::move(value));
    return p;
}

Param integerParam(const char* name, std::int32_t value) {
    Param p(name);
    p.setAsInteger(value);
    return p;
}

Param floatParam(const char* name, double value) {
    Param p(name);
    p.setAsFloat(value);
    return p;
}

Param dateParam(const char* name, DateTime value) {
    Param p(name);
    p.setAsDate(value);
    return p;
}

// A text as a quoted literal; never one that holds what no statement may carry.
std::string quotedText(std::string_view text) {
    requireStatementSafe(text);
    return sql::quoted(text);
}

// The cash book's columns in statement order. A column with a fixed text is
// written as that text; the others take the record's value, as a literal or as
// the placeholder of the same name.
struct CashBookColumn {
    const char* name;
    const char* fixedText;   // nullptr when the value comes from the record
    const char* placeholder; // the parameter carrying it in a remote post
};

constexpr std::array<CashBookColumn, 23> kCashBookColumns = {{
    {"DATA", nullptr, "xcb_data"},
    {"DATA_HORA", "current_timestamp", nullptr},
    {"USUARIO", "current_user", nullptr},
    {"DEB_CRE", nullptr, "xcb_deb_cre"},
    {"DESPESA", nullptr, "xcb_despesa"},
    {"VALOR", nullptr, "xcb_valor"},
    {"DESCRICAO", nullptr, "xcb_descricao"},
    {"MOVIMENTO", nullptr, "xcb_movimento"},
    {"ORIGEM", "'COMISSAO'", nullptr},
    {"NF", "'0'", nullptr},
    {"COD_FORNECEDOR", nullptr, "xcb_cod_fornecedor"},
    {"ANTECIPADO", "'NÃO'", nullptr},
    {"DOCUMENTO", nullptr, "xcb_documento"},
    {"TPPAGTO", nullptr, "xcb_tppagto"},
    {"FECHADO", "'NÃO'", nullptr},
    {"CODDH", nullptr, "xcb_coddh"},
    {"CENTRO_CUSTO", nullptr, "xcb_centro_custo"},
    {"PREST", "0", nullptr},
    {"PEDIDO", "0", nullptr},
    {"NOME_BANCO", nullptr, "xcb_nome_banco"},
    {"AGENCIA", nullptr, "xcb_agencia"},
    {"CONTA", nullptr, "xcb_conta"},
    {"CD", nullptr, "xcb_cd"},
}};

// The record's values, one typed parameter per column that takes one.
std::vector<Param> cashBookValues(const CashBookRecord& r) {
    return {
        dateParam("xcb_data", r.data),
        textParam("xcb_deb_cre", r.debCre),
        textParam("xcb_despesa", r.despesa),
        floatParam("xcb_valor", r.valor),
        textParam("xcb_descricao", r.descricao),
        textParam("xcb_movimento", r.movimento),
        integerParam("xcb_cod_fornecedor", r.codFornecedor),
        textParam("xcb_documento", r.documento),
        textParam("xcb_tppagto", r.tpPagto),
        textParam("xcb_coddh", r.coddh),
        textParam("xcb_centro_custo", r.centroCusto),
        textParam("xcb_nome_banco", r.nomeBanco),
        textParam("xcb_agencia", r.agencia),
        textParam("xcb_conta", r.conta),
        textParam("xcb_cd", r.cd),
    };
}

// "insert into caixaempresarial(...) values(...)" with each value written by
// `valueOf`. The literal form writes each typed value by the rule that writes
// parameter values into remote statements, so both forms send the same text.
template <typename ValueOf>
std::string cashBookText(ValueOf&& valueOf) {
    std::string text = "insert into caixaempresarial(";
    for (std::size_t i = 0; i < kCashBookColumns.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += kCashBookColumns[i].name;
    }
    text += ") values(";
    text += valueOf(kCashBookColumns[0]);
    text += ",current_timestamp, current_user,";
    for (std::size_t i = 3; i < kCashBookColumns.size(); ++i) {
        if (i > 3)
            text += ",";
        const CashBookColumn& c = kCashBookColumns[i];
        text += c.fixedText != nullptr ? std::string(c.fixedText) : valueOf(c);
    }
    text += ")";
    return text;
}

} // namespace

std::optional<std::string> payeeByCodeStatement(std::string_view typed) {
    if (!std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Codes are 32-bit integers: a longer text names no payee, and the
    // database would refuse the number rather than say so.
    const std::string_view significant = typed.substr(std::min(typed.find_first_not_of('0'), typed.size()));
    if (significant.size() > 10 ||
        (significant.size() == 10 && significant > std::to_string(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return "select nome from favorecidos_kestros where codigo = 0" + std::string(typed);
}

std::string payeeByNameStatement(std::string_view name) {
    return "select codigo from favorecidos_kestros where nome = " + quotedText(name);
}

const std::vector<std::string>& costCentreQuery() {
    static const std::vector<std::string> kLines = {
        "select * from centro_custos where codigo like (select raiz_centro_custo_movimento from configuracoes)||'%'",
        "order by codigo",
    };
    return kLines;
}

std::string costCentreStatement(std::string_view code) {
    return "select * from centro_custos where codigo = " + quotedText(code);
}

std::string leafCountStatement(std::string_view code) {
    // starting with compares characters as they are; like would read % and _ as wildcards.
    return "select count(codigo) from centro_custos where codigo = " + quotedText(code) +
           " or codigo starting with " + quotedText(std::string(code) + ".");
}

std::string supplierStatement(std::int32_t payeeCode) {
    return "select cod_fornecedor from favorecidos_kestros where codigo = " + std::to_string(payeeCode);
}

std::string serverDateStatement() { return "select current_date from rdb$database"; }

const std::vector<std::string>& ledgerInsert() {
    static const std::vector<std::string> kLines = {
        "insert into kestros(CODDH, DATA, CODIGO_FAVORECIDO, HISTORICO, VALOR, USUARIO, HORA, CENTRO_CUSTO, "
        "DOCUMENTO)",
        "values(:xcoddh, current_date, :xcodigo_favorecido, :xhistorico, :xvalor, current_user, current_time, "
        ":xcentro_custo, :xdocumento)",
    };
    return kLines;
}

std::vector<Param> ledgerInsertValues(const LedgerEntry& e) {
    return {
        textParam("xcoddh", e.coddh),
        integerParam("xcodigo_favorecido", e.codigoFavorecido),
        textParam("xhistorico", e.historico),
        floatParam("xvalor", e.valor),
        textParam("xcentro_custo", e.centroCusto),
        textParam("xdocumento", e.documento),
    };
}

std::string cashBookInsert(const CashBookRecord& record) {
    const std::vector<Param> values = cashBookValues(record);
    return cashBookText([&values](const CashBookColumn& c) {
        const auto it = std::find_if(values.begin(), values.end(),
                                     [&c](const Param& p) { return p.name() == c.placeholder; });
        return remote::paramLiteral(*it);
    });
}

std::vector<SqlStatement> postStatements(const LedgerEntry& entry, const std::optional<CashBookRecord>& cashBook) {
    std::vector<SqlStatement> statements{{ledgerInsert(), ledgerInsertValues(entry)}};
    if (cashBook)
        statements.push_back({{cashBookInsert(*cashBook)}, {}});
    return statements;
}

} // namespace kestros::posting
