#pragma once

#include "data/table/DataType.h"
#include "data/table/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros {

enum class ParamKind : std::uint8_t { Unknown, Input, Output, InputOutput, Result };

// One placeholder of a statement: its name, the type its value was given as,
// and the value (NULL until given). Giving a value sets the type too, which is
// how a remote statement knows how to write the value into the text.
class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    DataType dataType() const { return type_; }
    void setDataType(DataType t) { type_ = t; }
    ParamKind kind() const { return kind_; }
    void setKind(ParamKind k) { kind_ = k; }
    const Value& value() const { return value_; }
    void setValue(Value v) { value_ = std::move(v); }
    bool isNull() const { return value_.isNull(); }
    void clear() { value_ = Value(); }

    void setAsDateTime(DateTime v) { set(DataType::DateTime, v); }
    void setAsDate(DateTime v) { set(DataType::Date, v.dateOnly()); }
    void setAsTime(DateTime v) { set(DataType::Time, v.timeOnly()); }
    void setAsString(std::string v) { set(DataType::String, std::move(v)); }
    void setAsInteger(std::int32_t v) { set(DataType::Integer, v); }
    void setAsLargeInt(std::int64_t v) { set(DataType::LargeInt, v); }
    void setAsFloat(double v) { set(DataType::Float, v); }
    void setAsCurrency(double v) { set(DataType::Currency, v); }
    void setAsBoolean(bool v) { set(DataType::Boolean, v); }

private:
    void set(DataType t, Value v) {
        type_ = t;
        value_ = std::move(v);
    }

    std::string name_;
    DataType type_ = DataType::Unknown;
    ParamKind kind_ = ParamKind::Unknown;
    Value value_;
};

class ParamList {
public:
    std::size_t count() const { return params_.size(); }
    bool empty() const { return params_.empty(); }
    Param& operator[](std::size_t i);
    const Param& operator[](std::size_t i) const;
    Param& paramByName(std::string_view name); // first of that name; throws when none
    Param* findParam(std::string_view name);
    void add(Param p) { params_.push_back(std::move(p)); }
    void clear() { params_.clear(); }
    auto begin() const { return params_.begin(); }
    auto end() const { return params_.end(); }

private:
    std::vector<Param> params_;
};

// A statement text cut where quoted stretches begin and end: '…', "…" or `…`,
// each closed only by the character that opened it, as the database reads
// them. A doubled quote inside a stretch closes and reopens it, which leaves
// its content whole. A stretch left open runs to the end of the text. The
// quoted pieces keep their quote characters.
struct TextStretch {
    std::string_view text;
    bool quoted;
};
std::vector<TextStretch> splitQuotedStretches(std::string_view text);

// The placeholders of a statement text: inside a quoted stretch (above)
// nothing counts, so a value written into the text as a literal can never turn
// into a placeholder; "::" is a literal colon; any other ":" starts a
// placeholder whose name runs up to a blank, ",", ";", ")", CR, LF or the end.
struct ScannedStatement {
    std::vector<std::string> names;   // one per occurrence, in text order
    std::string positionalText;       // the text with each placeholder as "?" and "::" as ":"
};
ScannedStatement scanPlaceholders(std::string_view text);

} // namespace kestros
