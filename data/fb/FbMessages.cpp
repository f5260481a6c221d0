/*
 * Turns a command's parameter values into the message Firebird reads: metadata giving each value's
 * type and length, and a buffer laid out by it. The InputMessage constructor describes every
 * parameter first, then takes the finished metadata, and only then writes, because the offsets
 * depend on the types chosen. A NULL or a blob placeholder keeps the type the statement described;
 * other values travel as their own type. Blob texts are stored in the given transaction while the
 * buffer is being filled.
 */
#include "data/fb/FbMessages_p.h"

#include "data/table/Errors.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

namespace kestros::fb {
namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kMaxVarcharBytes = 32765;

// The low bit of a Firebird SQL type marks it as nullable (the + 1 in describeParam sets it), so
// SQL_BLOB and SQL_BLOB + 1 both give SQL_BLOB.
unsigned baseType(unsigned sqlType) { return sqlType & ~1u; }

// The SQL type a given value travels as; a NULL keeps the placeholder's own type.
void describeParam(Status& st, Firebird::IMetadataBuilder& b, unsigned i, const BoundParam& p, bool toBlob) {
    const Value& v = p.value;
    // A blob placeholder keeps its type because writeBlob fills its slot with a blob id, not with
    // the value.
    if (v.isNull() || toBlob)
        return;
    if (v.isBool()) {
        b.setType(&st, i, SQL_BOOLEAN + 1);
        b.setLength(&st, i, 1);
    } else if (v.isInteger()) {
        b.setType(&st, i, SQL_INT64 + 1);
        b.setLength(&st, i, 8);
        b.setScale(&st, i, 0);
    } else if (v.isDouble()) {
        b.setType(&st, i, SQL_DOUBLE + 1);
        b.setLength(&st, i, 8);
        b.setScale(&st, i, 0);
    } else if (v.isDateTime()) {
        if (p.type == DataType::Date) {
            b.setType(&st, i, SQL_TYPE_DATE + 1);
            b.setLength(&st, i, 4);
        } else if (p.type == DataType::Time) {
            b.setType(&st, i, SQL_TYPE_TIME + 1);
            b.setLength(&st, i, 4);
        } else {
            b.setType(&st, i, SQL_TIMESTAMP + 1);
            b.setLength(&st, i, 8);
        }
    } else {
        const std::size_t bytes = v.asString().size();
        if (bytes > kMaxVarcharBytes)
            throw DataSetError("o parâmetro " + std::to_string(i + 1) + " passa de " +
                               std::to_string(kMaxVarcharBytes) + " bytes");
        b.setType(&st, i, SQL_VARYING + 1);
        b.setCharSet(&st, i, kCharsetUtf8);
        // The length is in UTF-8 bytes, not characters: "ação" gives 6. An empty text is declared
        // with length 1 but written with a length prefix of 0.
        b.setLength(&st, i, std::max<unsigned>(1, static_cast<unsigned>(bytes)));
    }
}

// The cases must stay in step with describeParam, which fixed the size and type of each slot; a
// mismatch would write past the slot or have its bytes read as another type. NULLs never come
// here.
void writeParam(unsigned char* data, const BoundParam& p) {
    const Value& v = p.value;
    if (v.isBool()) {
        *data = v.asBoolean() ? 1 : 0;
    } else if (v.isInteger()) {
        const std::int64_t i = v.asInt64();
        std::memcpy(data, &i, 8);
    } else if (v.isDouble()) {
        const double d = v.asDouble();
        std::memcpy(data, &d, 8);
    } else if (v.isDateTime()) {
        const DateTime dt = v.asDateTime();
        const ISC_DATE date = dt.firebirdDate();
        const ISC_TIME time = dt.ticks;
        if (p.type == DataType::Date) {
            std::memcpy(data, &date, 4);
        } else if (p.type == DataType::Time) {
            std::memcpy(data, &time, 4);
        } else {
            std::memcpy(data, &date, 4);
            std::memcpy(data + 4, &time, 4);
        }
    } else {
        const std::string s = v.asString();
        // The prefix cannot wrap: describeParam has already refused texts above 32765 bytes.
        const auto len = static_cast<std::uint16_t>(s.size());
        std::memcpy(data, &len, 2);
        std::memcpy(data + 2, s.data(), s.size());
    }
}

// Texts for blob placeholders go into a new blob, whatever their length.
void writeBlob(Status& st, Firebird::IAttachment& att, Firebird::ITransaction& tra, unsigned char* data,
               const std::string& text) {
    ISC_QUAD id{};
    Ref<Firebird::IBlob> blob(att.createBlob(&st, &tra, &id, 0, nullptr));
    constexpr std::size_t kSegment = 32768;
    // A text of 70000 bytes goes out as segments of 32768, 32768 and 4464. An empty one writes no
    // segment and gives an empty blob, not NULL.
    for (std::size_t pos = 0; pos < text.size(); pos += kSegment) {
        const std::size_t n = std::min(kSegment, text.size() - pos);
        blob->putSegment(&st, static_cast<unsigned>(n), text.data() + pos);
    }
    blob->close(&st); // releases the interface on success
    blob.releaseOwnership();
    std::memcpy(data, &id, sizeof id);
}

} // namespace

namespace {
bool isBlobPlaceholder(Status& st, Firebird::IMessageMetadata& described, unsigned i) {
    return baseType(described.getType(&st, i)) == SQL_BLOB;
}
} // namespace

InputMessage::InputMessage(Status& st, Firebird::IStatement& stmt, Firebird::IAttachment& att,
                           Firebird::ITransaction& tra, const std::vector<BoundParam>& params) {
    Ref<Firebird::IMessageMetadata> described(stmt.getInputMetadata(&st));
    const unsigned count = described->getCount(&st);
    if (count != params.size())
        throw DataSetError("o comando tem " + std::to_string(count) + " parâmetros, foram dados " +
                           std::to_string(params.size()));
    if (count == 0) {
        meta_ = std::move(described);
        buffer_.resize(std::max(1u, meta_->getMessageLength(&st)));
        return;
    }
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&st));
    // Decided once for both loops, so that a slot is written the way it was described. A NULL for
    // a blob placeholder creates no blob.
    std::vector<bool> toBlob(count);
    for (unsigned i = 0; i < count; ++i) {
        toBlob[i] = isBlobPlaceholder(st, *described.get(), i) && !params[i].value.isNull();
        describeParam(st, *builder.get(), i, params[i], toBlob[i]);
    }
    meta_ = Ref<Firebird::IMessageMetadata>(builder->getMetadata(&st));
    buffer_.assign(meta_->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        // Firebird takes -1 in the null indicator as NULL; the value's slot then stays zeroed.
        const short nullFlag = params[i].value.isNull() ? -1 : 0;
        std::memcpy(buffer_.data() + meta_->getNullOffset(&st, i), &nullFlag, sizeof nullFlag);
        if (nullFlag)
            continue;
        unsigned char* data = buffer_.data() + meta_->getOffset(&st, i);
        if (toBlob[i])
            writeBlob(st, att, tra, data, params[i].value.asString());
        else
            writeParam(data, params[i]);
    }
}

} // namespace kestros::fb
