#pragma once

#include "data/table/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>

namespace kestros {

// One value of any field or parameter type, or NULL. The reading rules are those
// the module relies on everywhere: a NULL reads as an empty text, 0 or 0.0.
class Value {
public:
    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(std::int64_t{v}) {}
    Value(std::int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(DateTime v) : v_(v) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isDateTime() const { return std::holds_alternative<DateTime>(v_); }

    // Conversions throw ConversionError where the value cannot be read as asked
    // (a text that is no number, say).
    std::string asString() const;
    std::int64_t asInt64() const;
    std::int32_t asInteger() const;
    double asDouble() const;
    DateTime asDateTime() const;
    bool asBoolean() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, DateTime> v_;
};

// Formats a double the shortest way that reads back to the same value.
std::string formatDouble(double v);

} // namespace kestros
