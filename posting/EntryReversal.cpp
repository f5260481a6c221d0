/*
 * Cancels a ledger entry by writing its opposite, and tells beforehand whether that may be done.
 * whyNotReversible answers on a private connection, while reverseEntry reads the rows again
 * through the shared query, so its refusal rests on what the database holds at that moment. Both
 * run the same lookup and take their wording from whyNot. The reads of a reversal follow one
 * another on the one query, each result copied out before the next statement, and writeStamped is
 * called only once the counter-entry and any counter-record are complete.
 */
#include "posting/EntryReversal.h"

#include "cache/PrivateQuery.h"
#include "data/format/DateTimeFormat.h"
#include "data/format/EntryIdentifier.h"
#include "data/sql/SqlLiterals.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/FixedWidth.h"
#include "posting/EntryClock.h"
#include "posting/EntryPost.h"

#include <map>

namespace kestros {
namespace {

constexpr std::size_t kStampChars = kEntryIdentifierLength - kLedgerEntrySuffix.size();

// The histories of kestros and caixaempresarial may be of any width in the
// host's database: the catalogue says.
constexpr const char* kWidths =
    "select trim(rf.rdb$relation_name) as tabela, f.rdb$character_length as largura from rdb$relation_fields rf "
    "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
    "where (rf.rdb$relation_name = 'KESTROS' and rf.rdb$field_name = 'HISTORICO') "
    "or (rf.rdb$relation_name = 'CAIXAEMPRESARIAL' and rf.rdb$field_name = 'DESCRICAO')";
constexpr std::size_t kFallbackWidth = 100;

std::string reversalsOfStatement(std::string_view coddh, std::int32_t payee) {
    // The colon closes the identifier, so a longer one that merely begins with the same characters
    // does not match. Ordering by date with first 1 yields the day of the earliest reversal. The
    // text searched for must stay in step with what reversalHistory writes.
    return "select first 1 data from kestros where codigo_favorecido = " + std::to_string(payee) +
           " and historico starting with " + sql::quoted(std::string(kReversalPrefix) + std::string(coddh) + ":") +
           " order by data";
}

bool isReversal(std::string_view historico) { return historico.substr(0, kReversalPrefix.size()) == kReversalPrefix; }

// The stamp a post shares between its ledger entry and its cash-book record.
std::optional<std::string> cashBookIdentifierOf(std::string_view coddh) {
    // An identifier of another length or ending shares no stamp with a cash-book record, so the
    // reversal then consists of the ledger row alone.
    if (coddh.size() != kEntryIdentifierLength || coddh.substr(kStampChars) != kLedgerEntrySuffix)
        return std::nullopt;
    return std::string(coddh.substr(0, kStampChars)) + std::string(kCashBookSuffix);
}

// The rows of a statement run through the shared query, column name to value.
std::vector<std::map<std::string, Value>> rowsOf(TTavikIBQuery& q, const std::string& sql) {
    // The rows are copied out and the query closed, so the next statement can reuse it while
    // earlier results stay readable.
    q.close();
    q.setSQLText(sql);
    q.open();
    std::vector<std::map<std::string, Value>> rows;
    for (q.first(); !q.eof(); q.next()) {
        std::map<std::string, Value>& row = rows.emplace_back();
        for (std::size_t i = 0; i < q.fieldCount(); ++i)
            row[q.field(i).fieldName()] = q.field(i).value();
    }
    q.close();
    return rows;
}

std::optional<std::string> whyNot(const std::optional<Value>& reversedOn, std::string_view historico,
                                  const WorkstationFormat& format) {
    // Tested before the date, so a reversal is refused as such whatever the lookup found.
    if (isReversal(historico))
        return "este lançamento é um estorno";
    if (reversedOn)
        return "já estornado em " + numericDate(reversedOn->asDateTime(), DateOrder::DayMonthYear, format);
    return std::nullopt;
}

std::string text(const std::map<std::string, Value>& row, const char* column) {
    // A missing column reads as an empty text here, whereas the row.at calls elsewhere throw.
    const auto at = row.find(column);
    return at == row.end() ? std::string() : at->second.asString();
}

} // namespace

std::string reversalHistory(std::string_view coddh, std::string_view historico, std::size_t width) {
    // The mark and the identifier come first, so a cut takes the end of the old history before it
    // touches what the lookup searches for.
    const std::string whole = std::string(kReversalPrefix) + std::string(coddh) + ": " + std::string(historico);
    return std::string(utf8Prefix(whole, width));
}

std::optional<std::string> whyNotReversible(const TTavikIBDatabase& mainDb, std::string_view coddh,
                                            std::int32_t payee, std::string_view historico,
                                            const WorkstationFormat& format) {
    // The history alone settles this case, so no connection is opened for it.
    if (isReversal(historico))
        return whyNot(std::nullopt, historico, format);
    cache::PrivateQuery pq(mainDb);
    TTavikIBQuery& q = pq.query();
    q.setSQLText(reversalsOfStatement(coddh, payee));
    q.openRaisingServerPages();
    std::optional<Value> reversedOn;
    if (!q.isEmpty())
        reversedOn = q.field(0).value();
    return whyNot(reversedOn, historico, format);
}

ReversalOutcome reverseEntry(const std::string& coddh, const ReversalTarget& target, const WorkstationFormat& format) {
    // No payee table is needed: the payee and supplier codes are copied from the stored rows.
    PostingTarget t{target.mainDb, target.query, target.transaction, nullptr, target.clock};
    pointAtMainDatabase(t);
    ReversalOutcome outcome;
    TTavikIBQuery& q = t.query;
    const auto originals = rowsOf(q, "select * from kestros where coddh = " + sql::quoted(coddh));
    if (originals.empty()) {
        outcome.refused = "o lançamento " + coddh + " não está mais no razão";
        return outcome;
    }
    // Refers into originals, which must outlive every use of it below.
    const std::map<std::string, Value>& original = originals.front();
    const std::int32_t payee = original.at("CODIGO_FAVORECIDO").asInteger();
    const std::string historico = text(original, "HISTORICO");
    const auto reversals = rowsOf(q, reversalsOfStatement(coddh, payee));
    outcome.refused = whyNot(reversals.empty() ? std::nullopt : std::optional<Value>(reversals.front().at("DATA")),
                             historico, format);
    if (outcome.refused)
        return outcome;

    std::map<std::string, std::size_t> widths{{"KESTROS", kFallbackWidth}, {"CAIXAEMPRESARIAL", kFallbackWidth}};
    // The catalogue pads its names with blanks, hence the trim in kWidths, without which the keys
    // would not match. A null or non-positive width leaves the fallback: with 60 found for KESTROS
    // and null for CAIXAEMPRESARIAL, the limits are 60 and 100.
    for (const auto& row : rowsOf(q, kWidths))
        if (const Value& width = row.at("LARGURA"); !width.isNull() && width.asInteger() > 0)
            widths[text(row, "TABELA")] = static_cast<std::size_t>(width.asInteger());

    LedgerEntry e;
    e.codigoFavorecido = payee;
    e.historico = reversalHistory(coddh, historico, widths["KESTROS"]);
    // The ledger carries direction in the sign: a debit stored as -50.00 gets a counter-entry of
    // 50.00, and the two add up to zero.
    e.valor = -original.at("VALOR").asDouble();
    e.centroCusto = text(original, "CENTRO_CUSTO");
    e.documento = text(original, "DOCUMENTO");

    std::optional<CashBookRecord> counter;
    if (const std::optional<std::string> mv = cashBookIdentifierOf(coddh)) {
        // The original's record is found by the shared stamp: an identifier ending in "PL" is
        // looked up with the same stamp and "MV".
        const auto records = rowsOf(q, "select * from caixaempresarial where coddh = " + sql::quoted(*mv));
        if (!records.empty()) {
            const std::map<std::string, Value>& r = records.front();
            CashBookRecord c;
            c.data = cashBookDay(t);
            // The cash book carries direction in this column, so it is swapped while VALOR is
            // copied with its sign unchanged.
            c.debCre = text(r, "DEB_CRE") == "DÉBITO" ? "CRÉDITO" : "DÉBITO";
            c.despesa = text(r, "DESPESA");
            c.valor = r.at("VALOR").asDouble();
            // Cut separately from the ledger's history, since the two columns may differ in width.
            c.descricao = reversalHistory(coddh, historico, widths["CAIXAEMPRESARIAL"]);
            c.movimento = text(r, "MOVIMENTO");
            c.codFornecedor = r.at("COD_FORNECEDOR").asInteger();
            c.documento = text(r, "DOCUMENTO");
            c.tpPagto = text(r, "TPPAGTO");
            c.centroCusto = text(r, "CENTRO_CUSTO");
            c.nomeBanco = text(r, "NOME_BANCO");
            c.agencia = text(r, "AGENCIA");
            c.conta = text(r, "CONTA");
            c.cd = text(r, "CD");
            counter = std::move(c);
        }
    }
    outcome.withCashBook = counter.has_value();
    // One stamp for both records, as a post gives them.
    outcome.written = writeStamped(std::move(e), std::move(counter), t);
    return outcome;
}

} // namespace kestros
