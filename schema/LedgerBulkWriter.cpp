/*
 * Copies ledger rows into message buffers for prepared Firebird inserts and executes them singly
 * or in blocks of a fixed size. The constructor prepares the full-size statement and, if that
 * holds more than one row, a single-row one for leftovers; each keeps its layout and one buffer
 * that is reused for every execution. add() queues rows until a block is full, and flush() sends
 * what is left. Transactions belong to the caller, who must flush before each commit and at the
 * end, because the destructor frees the statements without writing queued rows.
 */
#include "schema/LedgerBulkWriter.h"

#include "data/table/Errors.h"

#include <ibase.h>

#include <cstring>
#include <string>

namespace kestros::demo {
namespace {

// The column list, the parameter types, the question marks of the single insert and the slot
// numbers in writeRow() all follow this count and the same order, so a new column has to be added
// to each of them.
constexpr unsigned kColumns = 12;
const char* const kColumnList =
    "CODDH, DATA, HORA, CODIGO_FAVORECIDO, LOTE, HISTORICO, VALOR, USUARIO, DOCUMENTO, VENDA, MOTORISTA, CENTRO_CUSTO";
// Declarations of one row's block parameters, in column order.
const char* const kParamTypes[kColumns] = {"varchar(30)", "date",        "time",        "integer",
                                           "integer",     "varchar(100)", "double precision", "varchar(20)",
                                           "varchar(20)", "double precision", "varchar(50)", "varchar(50)"};

// Numbers the parameters row by row, which is the order writeRow() relies on. Two rows give p0_0
// to p0_11 and then p1_0 to p1_11, 24 parameters in all, and two inserts that name them with a
// colon in front.
std::string statementFor(unsigned rows) {
    if (rows == 1)
        return std::string("insert into kestros (") + kColumnList + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    std::string params;
    std::string body;
    for (unsigned r = 0; r < rows; ++r) {
        body += std::string("insert into kestros (") + kColumnList + ") values (";
        for (unsigned c = 0; c < kColumns; ++c) {
            const std::string name = "p" + std::to_string(r) + "_" + std::to_string(c);
            if (!params.empty())
                params += ", ";
            params += name + " " + kParamTypes[c] + " = ?";
            body += (c ? ", :" : ":") + name;
        }
        body += ");\n";
    }
    return "execute block (" + params + ") as begin\n" + body + "end";
}

void setNull(unsigned char* buffer, unsigned nullOffset, bool isNull) {
    // Firebird reads a null indicator of -1 as NULL and 0 as a value present.
    const short flag = isNull ? -1 : 0;
    std::memcpy(buffer + nullOffset, &flag, sizeof flag);
}

} // namespace

LedgerBulkWriter::LedgerBulkWriter(const fb::Attachment& attachment, Firebird::ITransaction* transaction,
                                   unsigned rowsPerStatement)
    : att_(attachment.get()), rowsPerStatement_(rowsPerStatement == 0 ? 1 : rowsPerStatement) {
    full_ = prepare(transaction, rowsPerStatement_);
    // With one row per statement full_ is already the single insert, so single_ stays empty and
    // release() skips it.
    if (rowsPerStatement_ > 1)
        single_ = prepare(transaction, 1);
    queued_.reserve(rowsPerStatement_);
}

LedgerBulkWriter::~LedgerBulkWriter() {
    release(full_);
    release(single_);
}

void LedgerBulkWriter::release(Prepared& p) noexcept {
    if (!p.statement)
        return;
    try {
        fb::Status st;
        p.statement->free(&st); // releases the interface on success
        // The interface is gone after a successful free, so the Ref must not release it again. If
        // free throws, the reset in the handler does the release.
        p.statement.releaseOwnership();
    } catch (...) {
        p.statement.reset();
    }
}

LedgerBulkWriter::Prepared LedgerBulkWriter::prepare(Firebird::ITransaction* transaction, unsigned rows) {
    fb::Status st;
    const std::string sql = statementFor(rows);
    Prepared p;
    p.statement = fb::Ref<Firebird::IStatement>(
        att_->prepare(&st, transaction, static_cast<unsigned>(sql.size()), sql.c_str(), 3, 0));
    p.metadata = fb::Ref<Firebird::IMessageMetadata>(p.statement->getInputMetadata(&st));
    const unsigned count = p.metadata->getCount(&st);
    // writeRow() indexes the slots without a bounds check, so the engine's parameter count has to
    // be confirmed here first.
    if (count != rows * kColumns)
        throw DataSetError("a inclusão de lançamentos tem " + std::to_string(count) + " parâmetros");
    for (unsigned i = 0; i < count; ++i)
        p.slots.push_back({p.metadata->getOffset(&st, i), p.metadata->getNullOffset(&st, i),
                           p.metadata->getLength(&st, i)});
    // One buffer holds the message for all rows of the statement and is overwritten at each
    // execution.
    p.buffer.assign(p.metadata->getMessageLength(&st), 0);
    return p;
}

void LedgerBulkWriter::writeRow(Prepared& p, unsigned rowIndex, const LedgerRow& row) {
    unsigned char* buf = p.buffer.data();
    // Each row owns 12 consecutive slots, so row 2 starts at slot 24.
    const Slot* s = p.slots.data() + rowIndex * kColumns;
    const auto text = [&](const Slot& slot, const std::string* value) {
        // The indicator is written for values as well as NULLs, because the reused buffer still
        // holds the one from the previous row.
        setNull(buf, slot.nullOffset, value == nullptr);
        if (!value)
            return;
        // The limit is in bytes, not characters. It is checked before copying, since a longer text
        // would run over the next field in the message.
        if (value->size() > slot.length)
            throw DataSetError("texto de lançamento longo demais: " + *value);
        // A varchar in the message is a two-byte length followed by the text, without padding or
        // terminator.
        const auto len = static_cast<std::uint16_t>(value->size());
        std::memcpy(buf + slot.offset, &len, sizeof len);
        std::memcpy(buf + slot.offset + 2, value->data(), value->size());
    };
    const auto integer = [&](const Slot& slot, std::optional<int> value) {
        setNull(buf, slot.nullOffset, !value);
        if (value) {
            const ISC_LONG v = *value;
            std::memcpy(buf + slot.offset, &v, sizeof v);
        }
    };
    const auto real = [&](const Slot& slot, std::optional<double> value) {
        setNull(buf, slot.nullOffset, !value);
        if (value)
            std::memcpy(buf + slot.offset, &*value, sizeof(double));
    };
    text(s[0], &row.coddh);
    setNull(buf, s[1].nullOffset, false);
    const ISC_DATE date = row.data.firebirdDate();
    std::memcpy(buf + s[1].offset, &date, sizeof date);
    setNull(buf, s[2].nullOffset, false);
    const ISC_TIME time = row.hora.ticks;
    std::memcpy(buf + s[2].offset, &time, sizeof time);
    integer(s[3], row.codigoFavorecido);
    integer(s[4], row.lote);
    text(s[5], &row.historico);
    real(s[6], row.valor);
    text(s[7], &row.usuario);
    text(s[8], &row.documento);
    real(s[9], row.venda);
    // A missing driver becomes NULL, whereas an empty string in the other text columns is stored
    // as an empty string.
    text(s[10], row.motorista ? &*row.motorista : nullptr);
    text(s[11], &row.centroCusto);
}

void LedgerBulkWriter::execute(Prepared& p, Firebird::ITransaction* transaction) {
    fb::Status st;
    p.statement->execute(&st, transaction, p.metadata.get(), p.buffer.data(), nullptr, nullptr);
}

void LedgerBulkWriter::add(Firebird::ITransaction* transaction, LedgerRow row) {
    // These rows bypass the queue, so a later flush() finds it empty and does not touch the
    // unprepared single_.
    if (rowsPerStatement_ == 1) {
        writeRow(full_, 0, row);
        execute(full_, transaction);
        ++written_;
        return;
    }
    queued_.push_back(std::move(row));
    if (queued_.size() == rowsPerStatement_)
        flush(transaction);
}

void LedgerBulkWriter::flush(Firebird::ITransaction* transaction) {
    // A full queue goes out in one call, a partial one row by row: with 4 rows per statement, 6
    // rows make one block and two single inserts.
    if (queued_.size() == rowsPerStatement_) {
        for (unsigned r = 0; r < rowsPerStatement_; ++r)
            writeRow(full_, r, queued_[r]);
        execute(full_, transaction);
    } else {
        for (const LedgerRow& row : queued_) {
            writeRow(single_, 0, row);
            execute(single_, transaction);
        }
    }
    // Reached only when every execution succeeded; after an exception the queue and the count are
    // as they were before the flush.
    written_ += queued_.size();
    queued_.clear();
}

} // namespace kestros::demo
