/*
 * Defines the ledger's fields and writes the statement that loads a period. One list of
 * definitions feeds both the query's persistent fields and the empty in-memory table, so their
 * names, types, sizes and order agree. Writing the statement leaves the query closed with its
 * dates bound; opening it is up to the caller.
 */
#include "ledger/LedgerQuery.h"

#include "data/format/NumberFormat.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerFilter.h"
#include "ledger/PayeeCode.h"

#include <algorithm>
#include <array>
#include <string>

namespace kestros {
namespace {

struct LedgerFieldDef {
    const char* name;
    DataType type;
    std::int32_t size;
    const char* label;
    std::string_view format;
};

// The order here is the order of the fields in the query and in emptyLedgerTable. The array's
// length is written out: a removed entry without a smaller number would leave one at the end with
// a null name.
const std::array<LedgerFieldDef, 12> kLedgerFields{{
    {"CODDH", DataType::String, 30, "Cód DH", {}},
    {"DATA", DataType::Date, 0, "Data", {}},
    {"HORA", DataType::Time, 0, "Hora", {}},
    {"CODIGO_FAVORECIDO", DataType::Integer, 0, "Cód. Fav.", {}},
    {"LOTE", DataType::Integer, 0, "Lote", {}},
    {"HISTORICO", DataType::String, 100, "Histórico", {}},
    {"VALOR", DataType::Float, 0, "Valor", kBalancePattern},
    {"USUARIO", DataType::String, 20, "Usuário", {}},
    {"DOCUMENTO", DataType::String, 20, "Documento", {}},
    {"VENDA", DataType::Float, 0, "Venda", kBalancePattern},
    {"MOTORISTA", DataType::String, 50, "Motorista", {}},
    {"CENTRO_CUSTO", DataType::String, 50, "Centro Custo", {}},
}};

} // namespace

void defineLedgerFields(TTavikIBQuery& q) {
    for (const LedgerFieldDef& def : kLedgerFields) {
        Field& f = q.addPersistentField(def.name, def.type, def.size);
        f.setDisplayLabel(def.label);
        f.setDisplayFormat(std::string(def.format));
    }
}

void defineAllCentresLedgerFields(TTavikIBQuery& q) {
    defineLedgerFields(q);
    // Added after the twelve, so their indexes are the same with and without the centre.
    q.addPersistentField(kCentreField, DataType::String, 40).setDisplayLabel(kCentreField);
}

bool hasCentreField(const MemTable& table) { return table.findField(kCentreField) != nullptr; }

TableData emptyLedgerTable() {
    TableData t;
    // The origin is the quoted table and column, as in "KESTROS"."VALOR" for VALOR.
    for (const LedgerFieldDef& def : kLedgerFields)
        t.addField({def.name, def.type, def.size, 0, "\"KESTROS\".\"" + std::string(def.name) + "\""});
    return t;
}

bool isPlainPayeeCode(std::string_view code) {
    return PayeeCode::parse(code, PayeeCode::Sign::Allowed).has_value();
}

void prepareLedgerStatement(TTavikIBQuery& q, int payeeIndex, const std::string& payeeCode, DateTime first,
                            DateTime last) {
    const bool onePayee = payeeIndex > 0;
    if (onePayee && !isPlainPayeeCode(payeeCode))
        throw LedgerError("Código de favorecido inválido: '" + payeeCode + "'");
    q.close();
    LedgerFilter::forget(q);
    q.sqlClear();
    q.sqlAdd("select * from kestros");
    q.sqlAdd("where (data between :xdata1 and :xdata2)");
    if (onePayee)
        q.sqlAdd("and (codigo_favorecido = " + payeeCode + ")");
    q.sqlAdd("order by data, hora");
    // The parameters are set once the text that names them is complete. A last day picked as the
    // 31st at 17:45 is bound as the 31st at midnight.
    q.params().paramByName("xdata1").setAsDateTime(first.dateOnly());
    q.params().paramByName("xdata2").setAsDateTime(last.dateOnly());
}

} // namespace kestros
