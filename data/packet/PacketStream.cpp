/*
 * Writes and reads a result packet as a stream: header, descriptors, blocks of rows, then a row
 * total or a failure report. The writing functions keep no state, so their caller must send the
 * output in that order. For reading, feed cuts the incoming bytes into items of need_ bytes, take
 * interprets each one according to step_ and sets what comes next, and the rows collect in table_.
 * finish gives the table away once the last record has been read, unless that record was a failure
 * report.
 */
#include "data/packet/PacketStream.h"

#include "data/packet/ByteReader.h"
#include "data/packet/ByteWriter.h"
#include "data/packet/PacketFormat.h"
#include "data/packet/SectionReader.h"
#include "data/table/Errors.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <thread>

namespace kestros::packet {
namespace {

// A report's length field allows almost 4 GiB, so only its first 200 bytes go into the exception
// message.
std::string excerpt(std::string_view s) {
    constexpr std::size_t kShown = 200;
    return "\"" + std::string(s.substr(0, kShown)) + (s.size() > kShown ? "...\"" : "\"");
}

// Gives every column its exact size. The columns grew block by block, so this
// copies each one once; a large table's columns are copied side by side, which
// takes a fraction of the time on the machines the module runs on.
void shrinkColumns(TableData& table) {
    constexpr std::size_t kWorthThreads = 16u << 20;
    // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1. The
    // calling thread is counted here: three columns on an eight-core host give 3, which means two
    // helpers.
    const std::size_t threads =
        std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), table.columns.size()});
    if (threads < 2 || table.memoryBytes() < kWorthThreads) {
        table.shrinkToFit();
        return;
    }
    // Each next++ hands an index to exactly one thread, so no two threads shrink the same column
    // and no lock is needed. A thread stops at its first index past the end.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < table.columns.size(); i = next++)
            table.columns[i].shrinkToFit();
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    // The calling thread takes columns as well. The joins must follow before returning, because
    // the helpers use next and table by reference.
    work();
    for (std::thread& h : helpers)
        h.join();
}

} // namespace

std::string streamPrologue(const std::vector<FieldDef>& fields) {
    if (fields.size() > format::kMaxColumns)
        throw DataSetError("não é possível gravar num pacote uma tabela com mais de " + std::to_string(format::kMaxColumns) +
                           " colunas");
    const std::string described = descriptors(fields);
    // The header holds this length in 32 bits; without the check the cast below would cut it off
    // silently.
    if (described.size() > std::numeric_limits<std::uint32_t>::max())
        throw DataSetError("as descrições das colunas desta tabela passam do que um pacote comporta");
    std::string out;
    out.reserve(format::kStreamHeaderBytes + described.size());
    out.append(format::kMagic);
    put(out, format::kStreamVersion);
    put(out, std::uint16_t{0});
    put(out, static_cast<std::uint32_t>(fields.size()));
    put(out, static_cast<std::uint32_t>(described.size()));
    out.append(described);
    return out;
}

void appendBlockPieces(const TableData& block, std::vector<PacketPiece>& pieces) {
    const std::size_t rows = block.rowCount;
    // The row count doubles as the record's tag: 0 would read as the end of the stream and
    // 0xFFFFFFFF as a failure report.
    if (rows == 0 || rows >= format::kStreamFailureTag)
        throw DataSetError("um bloco de um pacote em fluxo tem de 1 a " + std::to_string(format::kStreamFailureTag - 1) +
                           " linhas, não " + std::to_string(rows));
    const std::size_t head = pieces.size();
    pieces.push_back({}); // the row count and length, known once the sections are
    std::uint64_t length = 0;
    for (const ColumnData& c : block.columns) {
        const std::size_t first = pieces.size();
        appendSectionPieces(c, rows, pieces);
        // Counts the sections only, not the 12 bytes of row count and length before them. Ten rows
        // of one 4-byte column without NULLs give 1 + 40 = 41.
        for (std::size_t i = first; i < pieces.size(); ++i)
            length += pieces[i].bytes().size();
    }
    // Looked up by index only now, since a reference taken before the loop could dangle after the
    // vector grew.
    std::string& tag = pieces[head].owned;
    put(tag, static_cast<std::uint32_t>(rows));
    put(tag, length);
}

std::string streamEnd(std::uint64_t totalRows) {
    std::string out;
    put(out, format::kStreamEndTag);
    put(out, totalRows);
    return out;
}

std::string streamFailure(std::string_view report) {
    // The length field has 32 bits, so a longer report is cut to fit rather than refused.
    const std::size_t length = std::min<std::size_t>(report.size(), std::numeric_limits<std::uint32_t>::max());
    std::string out;
    put(out, format::kStreamFailureTag);
    put(out, static_cast<std::uint32_t>(length));
    out.append(report.substr(0, length));
    return out;
}

// Both change together: feed uses need_ to cut the next item and take uses step_ to interpret it.
void StreamDecoder::expect(Step step, std::uint64_t bytes) {
    step_ = step;
    need_ = bytes;
}

void StreamDecoder::feed(std::string_view in) {
    for (;;) {
        // Must come first: need_ is 0 in this state, so the branch below would go on taking empty
        // items for ever.
        if (step_ == Step::Ended) {
            if (!in.empty())
                throw PacketError(static_cast<std::size_t>(offset()),
                                  "bytes inesperados depois do último registro do fluxo (" + std::to_string(in.size()) +
                                      " ou mais)");
            return;
        }
        // An item that arrives whole in this piece is read where it lies.
        if (pending_.empty() && in.size() >= need_) {
            const std::string_view item = in.substr(0, static_cast<std::size_t>(need_));
            in.remove_prefix(item.size());
            take(item);
            // Moved on only after take, which uses at_ as the item's start when it reports an
            // offset.
            at_ += item.size();
            continue;
        }
        // Tested after the whole-item case, because an item may need no bytes at all, such as the
        // descriptors of a table without columns or an empty report. Those must be taken even when
        // the input is used up.
        if (in.empty())
            return;
        // Takes no more than the item still lacks. If the 16-byte header arrives as 10 bytes and
        // then 30, the second call adds 6 and leaves 24 for the items after it. pending_ grows
        // only with bytes that have arrived, whatever size the stream announced.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(need_ - pending_.size(), in.size()));
        pending_.append(in.data(), n);
        in.remove_prefix(n);
        if (pending_.size() == need_) {
            // Emptied before take, so that the next item starts afresh and offset() does not count
            // these bytes twice once at_ moves on.
            const std::string item = std::move(pending_);
            pending_.clear();
            take(item);
            at_ += item.size();
        }
    }
}

void StreamDecoder::take(std::string_view item) {
    ByteReader in(item, static_cast<std::size_t>(at_));
    switch (step_) {
    case Step::Header: {
        if (in.bytes(format::kMagic.size(), "assinatura") != format::kMagic)
            in.failAt(0, "esperada a assinatura de um pacote (\"" + std::string(format::kMagic) + "\")");
        const std::size_t versionAt = in.offset();
        if (const auto version = in.number<std::uint16_t>("versão"); version != format::kStreamVersion)
            in.failAt(versionAt, "um pacote em fluxo tem a versão " + std::to_string(format::kStreamVersion) + ", não " +
                                     std::to_string(version));
        const std::size_t flagsAt = in.offset();
        if (const auto flags = in.number<std::uint16_t>("indicadores"); (flags & ~format::kKnownHeaderFlags) != 0)
            in.failAt(flagsAt, "indicadores de cabeçalho desconhecidos " + std::to_string(flags));
        const std::size_t columnsAt = in.offset();
        columnCount_ = in.number<std::uint32_t>("número de colunas");
        if (columnCount_ > format::kMaxColumns)
            in.failAt(columnsAt, "número de colunas " + std::to_string(columnCount_) +
                                     " acima do que um resultado pode ter (" + std::to_string(format::kMaxColumns) + ")");
        const std::size_t lengthAt = in.offset();
        const auto described = in.number<std::uint32_t>("tamanho dos descritores");
        // Compared in 64 bits, so the product cannot wrap. Three columns need at least 33 bytes,
        // and these have arrived before the next step reserves room for the columns.
        if (described < std::uint64_t{columnCount_} * format::kMinDescriptorBytes)
            in.failAt(lengthAt, "tamanho dos descritores " + std::to_string(described) + " pequeno demais para " +
                                    std::to_string(columnCount_) + " colunas");
        expect(Step::Descriptors, described);
        return;
    }
    case Step::Descriptors:
        table_.fields.reserve(columnCount_);
        table_.columns.reserve(columnCount_);
        for (std::size_t i = 0; i < columnCount_; ++i) {
            table_.fields.push_back(readDescriptor(in, i));
            table_.columns.emplace_back(table_.fields.back().type);
        }
        // The descriptors must fill their stated length exactly, since the next tag is read right
        // after it.
        if (!in.atEnd())
            in.fail("o cabeçalho dá aos descritores " + std::to_string(item.size()) + " bytes, eles ocupam " +
                    std::to_string(item.size() - in.remaining()));
        expect(Step::Tag, sizeof(std::uint32_t));
        return;
    case Step::Tag: {
        const auto tag = in.number<std::uint32_t>("marca do registro");
        if (tag == format::kStreamEndTag) {
            expect(Step::Total, sizeof(std::uint64_t));
        } else if (tag == format::kStreamFailureTag) {
            expect(Step::FailureLength, sizeof(std::uint32_t));
        } else {
            // Any other value is a row count, from 1 to 0xFFFFFFFE, and is kept until the block
            // itself has arrived.
            blockRows_ = tag;
            expect(Step::BlockLength, sizeof(std::uint64_t));
        }
        return;
    }
    case Step::BlockLength: {
        const auto length = in.number<std::uint64_t>("tamanho do bloco");
        // Every section has at least its flags byte.
        if (length < columnCount_)
            in.failAt(static_cast<std::size_t>(at_), "tamanho do bloco " + std::to_string(length) + " pequeno demais para " +
                                                         std::to_string(columnCount_) + " colunas");
        expect(Step::Block, length);
        return;
    }
    case Step::Block:
        readBlock(item);
        expect(Step::Tag, sizeof(std::uint32_t));
        return;
    case Step::Total: {
        const auto total = in.number<std::uint64_t>("número de linhas");
        // Blocks of 1000 and 250 rows must end with 1250; a different total means the rows loaded
        // are not those the writer counted.
        if (total != table_.rowCount)
            in.failAt(static_cast<std::size_t>(at_), "o fluxo termina com " + std::to_string(total) +
                                                         " linhas, os blocos dele têm " + std::to_string(table_.rowCount));
        expect(Step::Ended, 0);
        return;
    }
    case Step::FailureLength:
        expect(Step::Failure, in.number<std::uint32_t>("tamanho do relato de falha"));
        return;
    case Step::Failure:
        // Not an error for feed: the caller can read the report through failure(), and only finish
        // turns it into an exception.
        failure_ = std::string(item);
        expect(Step::Ended, 0);
        return;
    case Step::Ended:
        return;
    }
}

void StreamDecoder::readBlock(std::string_view bytes) {
    ByteReader in(bytes, static_cast<std::size_t>(at_));
    // Written as a subtraction so that the check itself cannot overflow.
    if (table_.rowCount > std::numeric_limits<std::size_t>::max() - blockRows_)
        in.fail("mais linhas do que esta máquina pode endereçar");
    for (std::size_t i = 0; i < columnCount_; ++i)
        appendSection(in, table_.fields[i], blockRows_, table_.columns[i]);
    if (!in.atEnd())
        in.fail("o tamanho do bloco deixa " + std::to_string(in.remaining()) + " bytes depois da última coluna");
    // Counted only after each column has taken its rows and the block's length has proved exact.
    // An exception before this leaves columns longer than rowCount, so the table must not be used
    // then.
    table_.rowCount += blockRows_;
}

TableData StreamDecoder::finish() {
    if (step_ != Step::Ended)
        throw PacketError(static_cast<std::size_t>(offset()),
                          "truncado: o fluxo para antes do último registro");
    if (failure_)
        throw PacketError(static_cast<std::size_t>(offset()),
                          "o fluxo termina com o relato de falha de quem o escreveu em vez do número de linhas: " +
                              excerpt(*failure_));
    shrinkColumns(table_);
    // A member is not moved implicitly on return; without std::move the whole table would be
    // copied. The decoder gives up its rows here, so call finish once.
    return std::move(table_);
}

} // namespace kestros::packet
