/*
 * Stores a result column by column and turns Values into packed cells and back. Single cells enter
 * through appendNull, appendFixed and appendText, which store the bytes first and then let
 * pushNullBit record the row; appendPacked takes a whole block of rows and appendValue picks the
 * path by column type. A row's null bit, its fixed bytes or text positions, and the row count must
 * stay in step, because reads compute their place from the row number alone. TableData::appendRow
 * extends that rule across columns by cutting them back when one value fails.
 */
#include "data/table/TableData.h"

#include "data/table/Errors.h"

#include <cmath>
#include <limits>

namespace kestros {
namespace {

double pow10(int n) {
    // Zero or a negative n skips the loop and gives 1, so a scale of 0 leaves numbers unchanged in
    // both conversions below.
    double p = 1.0;
    for (int i = 0; i < n; ++i)
        p *= 10.0;
    return p;
}

} // namespace

double scaledToDouble(std::int64_t raw, std::int16_t scale) {
    // Firebird scales are zero or negative: -2 means two decimal places.
    return scale < 0 ? static_cast<double>(raw) / pow10(-scale) : static_cast<double>(raw) * pow10(scale);
}

std::int64_t doubleToScaled(double v, std::int16_t scale) {
    // With scale -2, 0.125 becomes 12.5 here and is stored as 13, since llround rounds halves away
    // from zero.
    const double scaled = scale < 0 ? v * pow10(-scale) : v / pow10(scale);
    // The bound sits just under 2^63 (about 9.223e18), so llround cannot overflow; NaN and
    // infinities are refused by the first test.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw ConversionError("valor fora dos limites da sua coluna");
    return std::llround(scaled);
}

ColumnData::ColumnData(DataType type) : type_(type), width_(storageWidth(type)) {}

void ColumnData::reserve(std::size_t rows, std::size_t chars) {
    // One bit per row, rounded up to whole bytes: 9 rows need 2.
    nulls_.reserve((rows + 7) / 8);
    if (width_ != 0) {
        fixed_.reserve(rows * width_);
    } else {
        // One position more than the rows, because the end of the last text is kept too.
        offsets_.reserve(rows + 1);
        chars_.reserve(chars);
    }
}

void ColumnData::pushNullBit(bool isNull) {
    // rows_ is still the index of the row being added, so a fresh zero byte is needed at rows 0,
    // 8, 16 and so on. Row 10 sets bit 2 of byte 1.
    if ((rows_ & 7) == 0)
        nulls_.push_back(0);
    if (isNull)
        nulls_.back() = static_cast<std::uint8_t>(nulls_.back() | (1u << (rows_ & 7)));
    ++rows_;
}

void ColumnData::appendNull() {
    // A NULL still takes its place: zero bytes keep row * width valid for the rows after it, and
    // repeating the last end gives a text an empty stretch.
    if (width_ != 0)
        fixed_.resize(fixed_.size() + width_, 0);
    else
        offsets_.push_back(offsets_.back());
    pushNullBit(true);
}

void ColumnData::appendFixed(const void* bytes) {
    // A copy of a size known here, not a call: this runs for every cell of a fetch.
    char* at = fixed_.extend(width_);
    switch (width_) {
    case 8:
        std::memcpy(at, bytes, 8);
        break;
    case 4:
        std::memcpy(at, bytes, 4);
        break;
    case 2:
        std::memcpy(at, bytes, 2);
        break;
    default:
        std::memcpy(at, bytes, 1);
        break;
    }
    pushNullBit(false);
}

void ColumnData::appendText(const char* data, std::size_t length) {
    // Tested before anything is stored, so a refused text leaves the column as it was and the new
    // end fits in 32 bits.
    if (chars_.size() + length > std::numeric_limits<std::uint32_t>::max())
        throw DataSetError("uma coluna de texto com mais de 4 GiB");
    chars_.append(data, length);
    // The position is the size after the append, so the bytes have to go in first.
    offsets_.push_back(static_cast<std::uint32_t>(chars_.size()));
    pushNullBit(false);
}

void ColumnData::appendPacked(std::size_t rows, std::string_view nullBits, std::string_view values,
                              const char* offsets, std::string_view chars) {
    if (rows == 0)
        return;
    const std::size_t total = rows_ + rows;
    // How many bits of our last byte are taken. With 10 rows here and 3 arriving, shift is 2: the
    // low 6 bits of the incoming byte fill our second byte and the rest open a third.
    const unsigned shift = rows_ & 7;
    if (nullBits.empty()) {
        nulls_.resize((total + 7) / 8, 0);
    } else if (shift == 0) {
        nulls_.append(reinterpret_cast<const std::uint8_t*>(nullBits.data()), (rows + 7) / 8);
    } else {
        // Each incoming byte straddles two of ours: its low bits finish our
        // last byte, its high bits start the next one.
        for (std::size_t i = 0; i < (rows + 7) / 8; ++i) {
            const unsigned b = static_cast<unsigned char>(nullBits[i]);
            nulls_.back() = static_cast<std::uint8_t>(nulls_.back() | (b << shift));
            nulls_.push_back(static_cast<std::uint8_t>(b >> (8 - shift)));
        }
        // The loop may push one byte too many; in that example 13 rows need 2 bytes, not 3.
        nulls_.resize((total + 7) / 8);
    }
    // Clears the bits beyond the last row (13 rows keep the mask 0x1F). Later appends only OR into
    // this byte, so a stray bit would turn a future row NULL.
    if (total & 7)
        nulls_.back() = static_cast<std::uint8_t>(nulls_.back() & ((1u << (total & 7)) - 1u));

    if (width_ != 0) {
        fixed_.append(values.data(), rows * width_);
    } else {
        const std::uint32_t base = offsets_.back();
        std::uint32_t added;
        // The block's positions count from 0, so its last one is also the number of text bytes it
        // brings.
        std::memcpy(&added, offsets + 4 * rows, 4);
        if (std::uint64_t{base} + added > std::numeric_limits<std::uint32_t>::max())
            throw DataSetError("uma coluna de texto com mais de 4 GiB");
        // The new bytes must begin exactly at base, since the shifted positions point there.
        chars_.resize(base);
        chars_.append(chars.data(), added);
        offsets_.appendShifted(offsets, rows, base);
    }
    rows_ = total;
}

void ColumnData::appendValue(const Value& v, std::int16_t scale) {
    // Has to come before the conversions, which read a NULL as 0 or an empty text and would lose
    // the difference.
    if (v.isNull()) {
        appendNull();
        return;
    }
    switch (type_) {
    case DataType::Boolean: {
        const std::uint8_t b = v.asBoolean() ? 1 : 0;
        appendFixed(&b);
        return;
    }
    case DataType::SmallInt:
    case DataType::Word: {
        const std::int64_t i = v.asInt64();
        // Signed and unsigned 16-bit columns share this branch, so the range spans both. In a Word
        // column 40000 is stored with the bits of -25536 and valueAt reads it back as 40000.
        if (i < std::numeric_limits<std::int16_t>::min() || i > std::numeric_limits<std::uint16_t>::max())
            throw ConversionError(std::to_string(i) + " está fora dos limites de um inteiro pequeno");
        const auto s = static_cast<std::int16_t>(i);
        appendFixed(&s);
        return;
    }
    case DataType::Integer:
    case DataType::AutoInc: {
        const std::int32_t i = v.asInteger();
        appendFixed(&i);
        return;
    }
    case DataType::LargeInt: {
        const std::int64_t i = v.asInt64();
        appendFixed(&i);
        return;
    }
    case DataType::Float:
    case DataType::Currency: {
        const double d = v.asDouble();
        appendFixed(&d);
        return;
    }
    case DataType::BCD:
    case DataType::FMTBcd: {
        // The column's scale matters only here; doubleToScaled throws when the scaled number
        // leaves the 64-bit range.
        const std::int64_t raw = doubleToScaled(v.asDouble(), scale);
        appendFixed(&raw);
        return;
    }
    case DataType::Date: {
        const std::int32_t d = v.asDateTime().days;
        appendFixed(&d);
        return;
    }
    case DataType::Time: {
        const std::uint32_t t = v.asDateTime().ticks;
        appendFixed(&t);
        return;
    }
    case DataType::DateTime:
    case DataType::TimeStamp: {
        const DateTime dt = v.asDateTime();
        char bytes[8];
        // Day first, then time of day, the layout dateTimeAt reads back at offsets 0 and 4.
        std::memcpy(bytes, &dt.days, 4);
        std::memcpy(bytes + 4, &dt.ticks, 4);
        appendFixed(bytes);
        return;
    }
    default: {
        const std::string s = v.asString();
        appendText(s.data(), s.size());
        return;
    }
    }
}

Value ColumnData::valueAt(std::size_t row, std::int16_t scale) const {
    if (isNull(row))
        return {};
    switch (type_) {
    case DataType::Boolean:
        return Value(fixedAt<std::uint8_t>(row) != 0);
    case DataType::SmallInt:
        return Value(std::int64_t{fixedAt<std::int16_t>(row)});
    case DataType::Word:
        return Value(std::int64_t{fixedAt<std::uint16_t>(row)});
    case DataType::Integer:
    case DataType::AutoInc:
        return Value(std::int64_t{fixedAt<std::int32_t>(row)});
    case DataType::LargeInt:
        return Value(fixedAt<std::int64_t>(row));
    case DataType::Float:
    case DataType::Currency:
        return Value(fixedAt<double>(row));
    case DataType::BCD:
    case DataType::FMTBcd:
        return Value(scaledToDouble(fixedAt<std::int64_t>(row), scale));
    case DataType::Date:
    case DataType::Time:
    case DataType::DateTime:
    case DataType::TimeStamp:
        // dateTimeAt falls back to valueAt for types it has no case for, so a type listed here
        // needs its own case there, or the two would call each other without end.
        return Value(dateTimeAt(row));
    default:
        return Value(std::string(textAt(row)));
    }
}

void ColumnData::shrinkToFit() {
    nulls_.shrink_to_fit();
    fixed_.shrink_to_fit();
    offsets_.shrink_to_fit();
    chars_.shrink_to_fit();
}

void ColumnData::truncate(std::size_t rows) {
    if (rows >= rows_)
        return;
    nulls_.resize((rows + 7) / 8);
    // Same rule as in appendPacked: cutting 13 rows to 10 keeps 2 bytes and masks the second with
    // 0x03, so dropped NULLs do not mark rows appended later.
    if (rows & 7)
        nulls_.back() = static_cast<std::uint8_t>(nulls_.back() & ((1u << (rows & 7)) - 1u));
    if (width_ != 0) {
        fixed_.resize(rows * width_);
    } else {
        // Positions are cut first because the last one kept tells where the text bytes end. With
        // rows 0 a single 0 remains and chars_ becomes empty.
        offsets_.truncate(rows + 1);
        chars_.resize(offsets_.back());
    }
    rows_ = rows;
}

std::size_t ColumnData::memoryBytes() const {
    // Counts capacity rather than size, so room reserved but unused shows up until shrinkToFit.
    return sizeof(*this) + nulls_.capacity() + fixed_.capacity() + offsets_.memoryBytes() + chars_.capacity();
}

void TableData::addField(FieldDef def) {
    // fields and columns are paired by index, so both grow together here.
    columns.emplace_back(def.type);
    fields.push_back(std::move(def));
}

void TableData::shrinkToFit() {
    for (auto& c : columns)
        c.shrinkToFit();
}

std::size_t TableData::memoryBytes() const {
    std::size_t total = sizeof(*this);
    for (const auto& c : columns)
        total += c.memoryBytes();
    for (const auto& f : fields)
        total += sizeof(f) + f.name.capacity() + f.origin.capacity();
    return total;
}

void TableData::appendRow(const std::vector<Value>& values) {
    if (values.size() != columns.size())
        throw DataSetError("a linha tem " + std::to_string(values.size()) + " valores para " +
                           std::to_string(columns.size()) + " colunas");
    try {
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i].appendValue(values[i], fields[i].scale);
    } catch (...) {
        // Columns before the failing one already hold the new row and lose it; for those not
        // reached, truncate finds nothing to drop. This relies on each column having rowCount rows
        // beforehand.
        for (auto& c : columns)
            c.truncate(rowCount);
        throw;
    }
    // Counted only once all columns have taken their value.
    ++rowCount;
}

} // namespace kestros
