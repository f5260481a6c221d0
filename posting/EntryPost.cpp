#include "posting/EntryPost.h"

#include "cache/SnapshotCache.h"
#include "data/format/EntryIdentifier.h"
#include "data/table/Errors.h"
#include "data/dataset/MemTable.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "ledger/FixedWidth.h"
#include "ledger/PayeeCode.h"
#include "posting/CostCentreCode.h"
#include "posting/EntryClock.h"
#include "posting/PostingStatements.h"


namespace kestros {
namespace {

constexpr std::size_t kCashBookDocumentChars = 15;
constexpr const char* kDebit = "DÉBITO";

// Reads the first column of a statement's first row through the shared
// query, already pointed at the main database; nullopt without a row.
std::optional<Value> firstValue(TTavikIBQuery& query, const std::string& sql) {
    query.close();
    query.setSQLText(sql);
    query.open();
    std::optional<Value> v;
    if (!query.isEmpty() && query.fieldCount() > 0)
        v = query.field(0).value();
    query.close();
    return v;
}

// The payee's supplier code; nullopt when no payee has the code.
std::optional<std::int32_t> supplierOf(std::int32_t code, PostingTarget& t) {
    if (t.payees != nullptr && t.payees->isActive() && t.payees->findField("COD_FORNECEDOR") != nullptr) {
        t.payees->first();
        if (t.payees->locate("CODIGO", Value(code)))
            return t.payees->fieldByName("COD_FORNECEDOR").asInteger();
    }
    // Not in the table (it holds active payees only) or the table lacks the
    // column: the payee's own row says.
    const std::optional<Value> row = firstValue(t.query, posting::supplierStatement(code));
    if (!row)
        return std::nullopt;
    return row->isNull() ? 0 : row->asInteger();
}

} // namespace

// The day the cash book records: the snapshot of the server's date first,
// the server's current date when the snapshot is missing or holds none.
DateTime cashBookDay(PostingTarget& t) {
    Value snapshot;
    cache::fieldLookup(qnv::kSnapshotServerDate, "CURRENT_DATE", "", snapshot);
    if (!snapshot.isNull() && snapshot.isDateTime() && snapshot.asDateTime().days != 0)
        return snapshot.asDateTime().dateOnly();
    const std::optional<Value> server = firstValue(t.query, posting::serverDateStatement());
    if (!server || server->isNull())
        throw DataSetError("O servidor não informou a data atual");
    return server->asDateTime().dateOnly();
}

namespace {

void rollbackQuietly(TTavikIBTransaction& transaction) noexcept {
    try {
        if (transaction.inTransaction())
            transaction.rollback();
    } catch (...) {
        // A broken connection takes its transaction with it.
    }
}

// How many times a post goes again after another workstation took its stamp
// first; each time it takes the next one, so only a burst of posts from many
// workstations in the same milliseconds gets this far.
constexpr int kPostAttempts = 20;

// Firebird's report, local or through the web server, that the ledger already
// holds an entry with this identifier - one another workstation posted in the
// same millisecond. The key is the identifier alone, so nothing else of the
// post can have collided. Both sides carry Firebird's own words.
bool identifierTaken(const std::exception& e) {
    const std::string_view text = e.what();
    return text.find("violation of PRIMARY or UNIQUE KEY constraint") != std::string_view::npos &&
           text.find("on table \"KESTROS\"") != std::string_view::npos;
}

} // namespace

double signedAmount(const EntryFields& f) { return f.debCre == kDebit ? -f.valor : f.valor; }

LedgerEntry ledgerEntryOf(const EntryFields& f, std::int32_t payeeCode) {
    LedgerEntry e;
    e.codigoFavorecido = payeeCode;
    e.historico = f.historico;
    e.valor = signedAmount(f);
    e.centroCusto = costCentreCode(f.centroCustos);
    e.documento = f.documento;
    return e;
}

CashBookRecord cashBookRecordOf(const EntryFields& f, std::int32_t supplierCode, DateTime day) {
    CashBookRecord r;
    r.data = day;
    r.debCre = f.debCre;
    r.despesa = f.despesa;
    r.valor = f.valor;
    r.descricao = f.historico;
    r.movimento = f.movimento.text;
    r.codFornecedor = supplierCode;
    r.documento = std::string(utf8Prefix(f.documento, kCashBookDocumentChars));
    r.tpPagto = f.local.text;
    r.centroCusto = costCentreCode(f.centroCustos);
    // The account counts when one is chosen, whether or not its list is enabled.
    if (f.conta.selected) {
        r.conta = f.conta.text;
        r.agencia = f.agencia;
        r.nomeBanco = f.banco;
    }
    r.cd = f.cd;
    return r;
}

void pointAtMainDatabase(PostingTarget& t) {
    t.query.close();
    rollbackQuietly(t.transaction); // whatever the shared transaction still had open is not ours
    t.transaction.setDefaultDatabase(&t.mainDb);
    t.query.setDatabase(&t.mainDb);
    t.query.setTransaction(&t.transaction);
}

void writePost(const LedgerEntry& entry, const std::optional<CashBookRecord>& cashBook, PostingTarget& t) {
    // Both records or neither; a failed write reaches the window, which then
    // does not take the entry as written.
    t.query.runAtomically(posting::postStatements(entry, cashBook));
}

LedgerEntry writeStamped(LedgerEntry entry, std::optional<CashBookRecord> cashBook, PostingTarget& t) {
    for (int attempt = 1;; ++attempt) {
        // One reading for both records: the cash-book record carries the
        // stamp of its own entry, so it is as unique as the ledger's key.
        const DateTime stamp = t.clock.now();
        entry.coddh = formatEntryIdentifier(stamp, kLedgerEntrySuffix);
        if (cashBook)
            cashBook->coddh = formatEntryIdentifier(stamp, kCashBookSuffix);
        try {
            writePost(entry, cashBook, t);
            return entry;
        } catch (const std::exception& e) {
            // Nothing of this post was written (both records go all or
            // nothing), so it goes again, whole, with the next stamp.
            if (attempt == kPostAttempts || !identifierTaken(e))
                throw;
        }
    }
}

std::optional<CheckFailure> postEntry(const EntryFields& fields, PostingTarget& t, LedgerEntry* written) {
    pointAtMainDatabase(t);

    const CheckFailure unknownPayee{EntryControl::EFavorecido, "Favorecido não encontrado"};
    const std::optional<PayeeCode> code = PayeeCode::parse(fields.favorecido);
    if (!code)
        return unknownPayee;
    const std::optional<std::int32_t> supplier = supplierOf(code->value(), t);
    if (!supplier)
        return unknownPayee;

    std::optional<CashBookRecord> cashBook;
    if (fields.lancarMovimento)
        cashBook = cashBookRecordOf(fields, *supplier, cashBookDay(t));
    const LedgerEntry entry = writeStamped(ledgerEntryOf(fields, code->value()), std::move(cashBook), t);
    if (written)
        *written = entry;
    return std::nullopt;
}

} // namespace kestros
