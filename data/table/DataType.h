#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestros {

// The data types of fields and parameters. The set follows the in-memory table
// of the original platform, because remote statements write parameter values
// according to these types and callers choose them by name.
enum class DataType : std::uint8_t {
    Unknown = 0,
    String,
    FixedChar,
    WideString,
    Memo,
    FmtMemo,
    Blob,
    Variant,
    SmallInt,
    Integer,
    Word,
    LargeInt,
    Bytes,
    VarBytes,
    Float,
    Currency,
    BCD,
    FMTBcd,
    Date,
    Time,
    DateTime,
    TimeStamp,
    Boolean,
    AutoInc,
    Graphic,
};

// Largest enumerator; the packet reader rejects anything beyond it.
inline constexpr DataType kLastDataType = DataType::Graphic;

// Bytes that one value of a fixed-width type takes in a column; 0 for types
// stored as variable-length bytes (texts and blobs).
std::size_t storageWidth(DataType type) noexcept;

bool isTextual(DataType type) noexcept;      // stored as variable-length bytes
bool isIntegral(DataType type) noexcept;     // read as a whole number
bool isFloating(DataType type) noexcept;     // double, currency, scaled numeric
bool isTemporal(DataType type) noexcept;     // date, time or both

// What a value of a type is to code that reads or writes it by its kind: a
// short text, a whole number, a number with decimals, a date, a time of day,
// both, a Boolean; Other for memos, blobs and the rest.
enum class ValueKind : std::uint8_t { Text, Integer, Decimal, Date, Time, DateAndTime, Boolean, Other };
ValueKind valueKind(DataType type) noexcept;

std::string_view dataTypeName(DataType type) noexcept;

} // namespace kestros
