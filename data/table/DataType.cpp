#include "data/table/DataType.h"

namespace kestros {

std::size_t storageWidth(DataType type) noexcept {
    switch (type) {
    case DataType::Boolean:
        return 1;
    case DataType::SmallInt:
    case DataType::Word:
        return 2;
    case DataType::Integer:
    case DataType::AutoInc:
    // A day number or a time of day alone is one 32-bit half of a DateTime; the types with both
    // take eight bytes.
    case DataType::Date:
    case DataType::Time:
        return 4;
    case DataType::LargeInt:
    case DataType::Float:
    case DataType::Currency:
    case DataType::BCD:
    case DataType::FMTBcd:
    case DataType::DateTime:
    case DataType::TimeStamp:
        return 8;
    default:
        return 0;
    }
}

// Follows from the width alone, so Unknown, Variant and Graphic count as textual too.
bool isTextual(DataType type) noexcept { return storageWidth(type) == 0; }

// Boolean has a fixed width but is neither integral, floating nor temporal.
bool isIntegral(DataType type) noexcept {
    switch (type) {
    case DataType::SmallInt:
    case DataType::Word:
    case DataType::Integer:
    case DataType::AutoInc:
    case DataType::LargeInt:
        return true;
    default:
        return false;
    }
}

bool isFloating(DataType type) noexcept {
    switch (type) {
    case DataType::Float:
    case DataType::Currency:
    case DataType::BCD:
    case DataType::FMTBcd:
        return true;
    default:
        return false;
    }
}

bool isTemporal(DataType type) noexcept {
    return type == DataType::Date || type == DataType::Time || type == DataType::DateTime ||
           type == DataType::TimeStamp;
}

ValueKind valueKind(DataType type) noexcept {
    if (isIntegral(type))
        return ValueKind::Integer;
    if (isFloating(type))
        return ValueKind::Decimal;
    switch (type) {
    case DataType::String:
    case DataType::FixedChar:
    case DataType::WideString:
        return ValueKind::Text;
    case DataType::Date:
        return ValueKind::Date;
    case DataType::Time:
        return ValueKind::Time;
    case DataType::DateTime:
    case DataType::TimeStamp:
        return ValueKind::DateAndTime;
    case DataType::Boolean:
        return ValueKind::Boolean;
    default:
        return ValueKind::Other;
    }
}

// There is no default label, so a compiler that warns of unhandled enumerators can point out a
// type without a name. The return after the switch serves values outside the enumeration. The
// views refer to literals and stay valid.
std::string_view dataTypeName(DataType type) noexcept {
    switch (type) {
    case DataType::Unknown: return "Unknown";
    case DataType::String: return "String";
    case DataType::FixedChar: return "FixedChar";
    case DataType::WideString: return "WideString";
    case DataType::Memo: return "Memo";
    case DataType::FmtMemo: return "FmtMemo";
    case DataType::Blob: return "Blob";
    case DataType::Variant: return "Variant";
    case DataType::SmallInt: return "SmallInt";
    case DataType::Integer: return "Integer";
    case DataType::Word: return "Word";
    case DataType::LargeInt: return "LargeInt";
    case DataType::Bytes: return "Bytes";
    case DataType::VarBytes: return "VarBytes";
    case DataType::Float: return "Float";
    case DataType::Currency: return "Currency";
    case DataType::BCD: return "BCD";
    case DataType::FMTBcd: return "FMTBcd";
    case DataType::Date: return "Date";
    case DataType::Time: return "Time";
    case DataType::DateTime: return "DateTime";
    case DataType::TimeStamp: return "TimeStamp";
    case DataType::Boolean: return "Boolean";
    case DataType::AutoInc: return "AutoInc";
    case DataType::Graphic: return "Graphic";
    }
    return "Unknown";
}

} // namespace kestros
