#include "data/fb/FbMessages_p.h"

#include "data/table/Errors.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace kestros::fb {
namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kMaxVarcharBytes = 32765;

unsigned bytesPerChar(unsigned charset) {
    switch (charset & 0xFFu) {
    case kCharsetUtf8:
        return 4;
    case kCharsetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

unsigned baseType(unsigned sqlType) { return sqlType & ~1u; }

// The SQL type a given value travels as; a NULL keeps the placeholder's own type.
void describeParam(Status& st, Firebird::IMetadataBuilder& b, unsigned i, const BoundParam& p, bool toBlob) {
    const Value& v = p.value;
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
            throw DataSetError("parameter " + std::to_string(i + 1) + " is longer than " +
                               std::to_string(kMaxVarcharBytes) + " bytes");
        b.setType(&st, i, SQL_VARYING + 1);
        b.setCharSet(&st, i, kCharsetUtf8);
        b.setLength(&st, i, std::max<unsigned>(1, static_cast<unsigned>(bytes)));
    }
}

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
        throw DataSetError("the statement has " + std::to_string(count) + " parameters, " +
                           std::to_string(params.size()) + " were given");
    if (count == 0) {
        meta_ = std::move(described);
        buffer_.resize(std::max(1u, meta_->getMessageLength(&st)));
        return;
    }
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&st));
    std::vector<bool> toBlob(count);
    for (unsigned i = 0; i < count; ++i) {
        toBlob[i] = isBlobPlaceholder(st, *described.get(), i) && !params[i].value.isNull();
        describeParam(st, *builder.get(), i, params[i], toBlob[i]);
    }
    meta_ = Ref<Firebird::IMessageMetadata>(builder->getMetadata(&st));
    buffer_.assign(meta_->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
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

RowDecoder::RowDecoder(Status& st, Firebird::IStatement& stmt, Firebird::IAttachment& att,
                       Firebird::ITransaction& tra)
    : st_(st), att_(att), tra_(tra) {
    Ref<Firebird::IMessageMetadata> described(stmt.getOutputMetadata(&st));
    const unsigned count = described->getCount(&st);
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&st));

    std::set<std::string> usedNames;
    std::vector<Kind> kinds;
    for (unsigned i = 0; i < count; ++i) {
        FieldDef def;
        def.name = described->getAlias(&st, i);
        // Two columns of one result may share a name; the later ones get a suffix,
        // as the platform's tables always did, so every field can be found by name.
        if (def.name.empty())
            def.name = "F_" + std::to_string(i + 1);
        std::string unique = def.name;
        for (int n = 1; usedNames.count(unique); ++n)
            unique = def.name + "_" + std::to_string(n);
        def.name = unique;
        usedNames.insert(unique);

        const std::string relation = described->getRelation(&st, i);
        const std::string column = described->getField(&st, i);
        if (!relation.empty() && !column.empty())
            def.origin = "\"" + relation + "\".\"" + column + "\"";

        const unsigned type = baseType(described->getType(&st, i));
        const int scale = described->getScale(&st, i);
        const unsigned length = described->getLength(&st, i);
        Kind kind = Kind::Fixed;
        switch (type) {
        case SQL_VARYING:
            def.type = DataType::String;
            def.size = static_cast<std::int32_t>(length / bytesPerChar(described->getCharSet(&st, i)));
            kind = Kind::Varying;
            break;
        case SQL_TEXT:
            def.type = DataType::FixedChar;
            def.size = static_cast<std::int32_t>(length / bytesPerChar(described->getCharSet(&st, i)));
            kind = Kind::FixedChar;
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (scale < 0) {
                def.type = DataType::BCD;
                def.scale = static_cast<std::int16_t>(scale);
                builder->setType(&st, i, SQL_INT64 + 1);
                builder->setLength(&st, i, 8);
            } else {
                def.type = type == SQL_SHORT ? DataType::SmallInt
                           : type == SQL_LONG ? DataType::Integer
                                              : DataType::LargeInt;
            }
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            def.type = DataType::Float;
            builder->setType(&st, i, SQL_DOUBLE + 1);
            builder->setLength(&st, i, 8);
            break;
        case SQL_TYPE_DATE:
            def.type = DataType::Date;
            kind = Kind::Date;
            break;
        case SQL_TYPE_TIME:
            def.type = DataType::Time;
            break;
        case SQL_TIMESTAMP:
            def.type = DataType::DateTime;
            kind = Kind::Timestamp;
            break;
        case SQL_BOOLEAN:
            def.type = DataType::Boolean;
            break;
        case SQL_BLOB:
            def.type = described->getSubType(&st, i) == 1 ? DataType::Memo : DataType::Blob;
            kind = Kind::Blob;
            break;
        case SQL_NULL:
            def.type = DataType::String;
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setLength(&st, i, 1);
            builder->setCharSet(&st, i, kCharsetUtf8);
            kind = Kind::Varying;
            break;
        default:
            throw DataSetError("column " + def.name + " has a type that cannot be read (" + std::to_string(type) +
                               ")");
        }
        kinds.push_back(kind);
        data_.addField(std::move(def));
    }
    meta_ = Ref<Firebird::IMessageMetadata>(builder->getMetadata(&st));
    buffer_.assign(meta_->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i)
        columns_.push_back(Column{kinds[i], meta_->getOffset(&st, i), meta_->getNullOffset(&st, i),
                                  meta_->getLength(&st, i)});
}

void RowDecoder::appendRow() {
    const unsigned char* row = buffer_.data();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        ColumnData& out = data_.columns[i];
        short isNull;
        std::memcpy(&isNull, row + c.nullOffset, sizeof isNull);
        if (isNull) {
            out.appendNull();
            continue;
        }
        const unsigned char* p = row + c.offset;
        switch (c.kind) {
        case Kind::Fixed:
            out.appendFixed(p);
            break;
        case Kind::Varying: {
            std::uint16_t len;
            std::memcpy(&len, p, 2);
            out.appendText(reinterpret_cast<const char*>(p + 2), len);
            break;
        }
        case Kind::FixedChar: {
            // CHAR values come padded to the column's byte length; the blanks are no data.
            std::size_t len = c.length;
            while (len > 0 && p[len - 1] == ' ')
                --len;
            out.appendText(reinterpret_cast<const char*>(p), len);
            break;
        }
        case Kind::Date: {
            ISC_DATE d;
            std::memcpy(&d, p, 4);
            const std::int32_t days = DateTime::fromFirebird(d, 0).days;
            out.appendFixed(&days);
            break;
        }
        case Kind::Timestamp: {
            ISC_DATE d;
            std::memcpy(&d, p, 4);
            const std::int32_t days = DateTime::fromFirebird(d, 0).days;
            unsigned char bytes[8];
            std::memcpy(bytes, &days, 4);
            std::memcpy(bytes + 4, p + 4, 4);
            out.appendFixed(bytes);
            break;
        }
        case Kind::Blob:
            appendBlob(out, p);
            break;
        }
    }
    ++data_.rowCount;
}

void RowDecoder::appendBlob(ColumnData& column, const unsigned char* blobId) {
    ISC_QUAD id;
    std::memcpy(&id, blobId, sizeof id);
    Ref<Firebird::IBlob> blob(att_.openBlob(&st_, &tra_, &id, 0, nullptr));
    std::string contents;
    blobChunk_.resize(32768);
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st_, static_cast<unsigned>(blobChunk_.size()), blobChunk_.data(), &got);
        if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
            contents.append(blobChunk_.data(), got);
        else
            break;
    }
    blob->close(&st_); // releases the interface on success
    blob.releaseOwnership();
    column.appendText(contents.data(), contents.size());
}

TableData RowDecoder::finish() {
    data_.shrinkToFit();
    return std::move(data_);
}

} // namespace kestros::fb
