#include "posting/PostingStatements.h"

#include "data/sql/SqlLiterals.h"
#include "data/tavik/ParamInlining.h"
#include "ledger/PayeeCode.h"
#include "posting/EntryText.h"
#include "posting/PostingError.h"

#include <algorithm>
#include <array>

namespace kestros::posting {
namespace {

void requireStatementSafe(std::string_view text) {
    if (!isStatementSafe(text))
        throw PostingError("Um texto informado contém caracteres de controle ou bytes que não formam um texto "
                           "válido.");
}

// The ledger and the cash-book records both get their text values through here, so the check
// covers local and remote posts alike.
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
// written as that text; the others take the record's value of that name,
// written as a literal.
struct CashBookColumn {
    const char* name;
    const char* fixedText; // nullptr when the value comes from the record
    const char* valueName; // the record's value, in cashBookValues
};

constexpr std::array<CashBookColumn, 23> kCashBookColumns = {{
    {"DATA", nullptr, "xcb_data"},
    {"DATA_HORA", "current_timestamp", nullptr},
    // The statement writes these two as the one piece "current_timestamp, current_user".
    {"USUARIO", " current_user", nullptr},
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
    // cashBookInsert relies on finding each placeholder of kCashBookColumns among these names, so
    // a new column fed from the record needs an entry in both places.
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

} // namespace

std::optional<std::string> payeeByCodeStatement(std::string_view typed) {
    // An empty box asks for 0, the digit the statement puts before the code.
    if (!typed.empty() && !PayeeCode::parse(typed))
        return std::nullopt;
    return "select nome from favorecidos_kestros where codigo = 0" + std::string(typed);
}

std::string payeeByNameStatement(std::string_view name) {
    return "select codigo from favorecidos_kestros where nome = " + quotedText(name);
}

const std::vector<std::string>& costCentreQuery() {
    // CostCentreTree::add depends on this sorting: "1.2" comes before "1.2.1", so the parent is
    // already in place when its child arrives.
    static const std::vector<std::string> kLines = {
        "select * from centro_custos where codigo like (select raiz_centro_custo_movimento from configuracoes)||'%'",
        "order by codigo",
    };
    return kLines;
}

std::string costCentreStatement(std::string_view code) {
    return "select * from centro_custos where codigo = " + quotedText(code);
}

// For "1.2" this counts the row 1.2 itself and the codes that begin with "1.2."; the added dot
// keeps a sibling such as "1.20" out.
std::string leafCountStatement(std::string_view code) {
    // starting with compares characters as they are; like would read % and _ as wildcards.
    return "select count(codigo) from centro_custos where codigo = " + quotedText(code) +
           " or codigo starting with " + quotedText(std::string(code) + ".");
}

std::string supplierStatement(std::int32_t payeeCode) {
    return "select cod_fornecedor from favorecidos_kestros where codigo = " + std::to_string(payeeCode);
}

// rdb$database is Firebird's system table with a single row, so the select gives the date exactly
// once.
std::string serverDateStatement() { return "select current_date from rdb$database"; }

const std::vector<std::string>& ledgerInsert() {
    // remotePost takes these two lines by index and adds the ';' itself, so the statement must
    // stay in two elements without a terminator.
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
    // Each value is written by the rule that writes parameter values into
    // statement text: quoted texts, four decimals with a point, 'mm/dd/yyyy'.
    const std::vector<Param> values = cashBookValues(record);
    std::string names;
    std::string literals;
    for (const CashBookColumn& c : kCashBookColumns) {
        if (!names.empty()) {
            names += ", ";
            literals += ",";
        }
        names += c.name;
        if (c.fixedText != nullptr) {
            literals += c.fixedText;
            continue;
        }
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&c](const Param& p) { return p.name() == c.valueName; });
        literals += remote::paramLiteral(*value);
    }
    return "insert into caixaempresarial(" + names + ") values(" + literals + ")";
}

std::vector<SqlStatement> postStatements(const LedgerEntry& entry, const std::optional<CashBookRecord>& cashBook) {
    std::vector<SqlStatement> statements{{ledgerInsert(), ledgerInsertValues(entry)}};
    if (cashBook)
        statements.push_back({{cashBookInsert(*cashBook)}, {}});
    return statements;
}

} // namespace kestros::posting
