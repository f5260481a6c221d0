#pragma once

#include "data/table/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kestros::filter {

// One value met while a filter evaluates a row. Unlike Value it can borrow its
// text (from a column or a literal), so reading a text cell costs no copy; a
// borrowed text lives as long as the table and the expression do.
class Scalar {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Double, Text, DateTime };

    Scalar() = default;
    static Scalar boolean(bool v) {
        Scalar s(Kind::Boolean);
        s.integer_ = v ? 1 : 0;
        return s;
    }
    static Scalar integer(std::int64_t v) {
        Scalar s(Kind::Integer);
        s.integer_ = v;
        return s;
    }
    static Scalar number(double v) {
        Scalar s(Kind::Double);
        s.double_ = v;
        return s;
    }
    static Scalar dateTime(DateTime v) {
        Scalar s(Kind::DateTime);
        s.dateTime_ = v;
        return s;
    }
    static Scalar borrowedText(std::string_view v) {
        Scalar s(Kind::Text);
        s.borrowed_ = v;
        return s;
    }
    static Scalar ownedText(std::string v) {
        Scalar s(Kind::Text);
        s.owned_ = std::move(v);
        s.owns_ = true;
        return s;
    }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Double; }

    bool asBool() const { return integer_ != 0; }
    std::int64_t asInteger() const { return integer_; }
    // Integers widen; callers check isNumber() first.
    double asDouble() const { return kind_ == Kind::Integer ? static_cast<double>(integer_) : double_; }
    DateTime asDateTime() const { return dateTime_; }
    // Read through owns_ rather than a stored view: a moved short string moves
    // its bytes, and a view into it would dangle.
    std::string_view text() const { return owns_ ? std::string_view(owned_) : borrowed_; }

private:
    explicit Scalar(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::Null;
    bool owns_ = false;
    std::int64_t integer_ = 0;
    double double_ = 0.0;
    DateTime dateTime_;
    std::string_view borrowed_;
    std::string owned_;
};

} // namespace kestros::filter
