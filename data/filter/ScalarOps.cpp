/*
 * Converts filter values from one kind to another and orders two of them. compareScalars chooses a
 * common kind from the pair and has the conversion functions bring each side to it. Conversions
 * with no shorter way here go through Value, so its reading rules and its ConversionError apply to
 * them. Nothing is kept between calls, and callers must deal with NULL before comparing.
 */
#include "data/filter/ScalarOps.h"

#include "data/filter/Utf8Text.h"
#include "data/table/Errors.h"
#include "data/table/Value.h"

#include <charconv>
#include <cstdio>

namespace kestros::filter {
namespace {

using Kind = Scalar::Kind;

Value toValue(const Scalar& v) {
    switch (v.kind()) {
    case Kind::Null: return Value();
    case Kind::Boolean: return Value(v.asBool());
    case Kind::Integer: return Value(v.asInteger());
    case Kind::Double: return Value(v.asDouble());
    case Kind::Text: return Value(std::string(v.text()));
    case Kind::DateTime: return Value(v.asDateTime());
    }
    return Value();
}

std::partial_ordering compareNumbers(const Scalar& a, const Scalar& b) {
    // Whole numbers compare exactly, even beyond the 53 bits a double keeps.
    if (a.kind() == Kind::Integer && b.kind() == Kind::Integer)
        return a.asInteger() <=> b.asInteger();
    // A mixed pair meets as doubles, so Integer 9007199254740993 equals Double 9007199254740992. A
    // NaN on either side gives unordered.
    return a.asDouble() <=> b.asDouble();
}

} // namespace

// Tries the narrowest reading first: '12' becomes Integer 12, while '12.0' and
// '99999999999999999999', too large for 64 bits, become Doubles.
Scalar textToNumber(std::string_view text) {
    const std::string_view t = trimText(text);
    std::string_view digits = t;
    // from_chars accepts a leading '-' but not a leading '+'.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t whole = 0;
    const auto wholeEnd = digits.data() + digits.size();
    if (!digits.empty()) {
        const auto res = std::from_chars(digits.data(), wholeEnd, whole);
        // Both checks are needed: on '12.5' the integer parse succeeds with 12 but stops at the
        // point, short of wholeEnd.
        if (res.ec == std::errc{} && res.ptr == wholeEnd)
            return Scalar::integer(whole);
        double real = 0.0;
        const auto fres = std::from_chars(digits.data(), wholeEnd, real);
        if (fres.ec == std::errc{} && fres.ptr == wholeEnd)
            return Scalar::number(real);
    }
    // Let Value word the refusal, so the user reads the same message everywhere.
    return Scalar::number(Value(std::string(text)).asDouble());
}

DateTime textToDateTime(std::string_view text) {
    try {
        return Value(std::string(text)).asDateTime();
    } catch (const ConversionError&) {
        // A time field is compared with a bare time of day ('08:30', '08:30:15').
        const std::string t(trimText(text));
        int h = 0, n = 0, s = 0;
        char tail = 0;
        // s stays 0 when there are no seconds. '08:30' fills two fields and '08:30:15' three; a
        // fourth means that something follows the seconds, and the text is refused.
        const int got = std::sscanf(t.c_str(), "%2d:%2d:%2d%c", &h, &n, &s, &tail);
        if ((got == 2 || got == 3) && h >= 0 && h <= 23 && n >= 0 && n <= 59 && s >= 0 && s <= 59)
            return DateTime::fromTime(h, n, s);
        // Rethrows the error Value raised, keeping its wording.
        throw;
    }
}

bool textToBoolean(std::string_view text) { return Value(std::string(trimText(text))).asBoolean(); }

std::string scalarToText(const Scalar& v) {
    if (v.kind() == Kind::Text)
        return std::string(v.text());
    return toValue(v).asString();
}

Scalar toNumber(const Scalar& v) {
    switch (v.kind()) {
    case Kind::Integer:
    case Kind::Double: return v;
    case Kind::Text: return textToNumber(v.text());
    case Kind::Boolean: return Scalar::integer(v.asBool() ? 1 : 0);
    case Kind::DateTime: return Scalar::number(v.asDateTime().toDelphi());
    // NULL comes out as 0, which is why it must be ruled out before a comparison.
    case Kind::Null: break;
    }
    return Scalar::integer(0);
}

DateTime toDateTime(const Scalar& v) {
    if (v.kind() == Kind::DateTime)
        return v.asDateTime();
    if (v.kind() == Kind::Text)
        return textToDateTime(v.text());
    return toValue(v).asDateTime();
}

// The order of the branches decides the common kind. Two texts never become numbers, so '10' sorts
// before '9'; a text against a date or Boolean is converted to that kind, and what is left falls
// through to numbers.
std::partial_ordering compareScalars(const Scalar& a, const Scalar& b, bool foldCase) {
    const Kind ka = a.kind();
    const Kind kb = b.kind();
    if (ka == Kind::Text && kb == Kind::Text)
        return compareText(a.text(), b.text(), foldCase);
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b);
    if (ka == Kind::DateTime || kb == Kind::DateTime) {
        if (ka == Kind::DateTime && kb == Kind::DateTime)
            return a.asDateTime() <=> b.asDateTime();
        if (ka == Kind::Text || kb == Kind::Text)
            return toDateTime(a) <=> toDateTime(b);
    }
    if (ka == Kind::Boolean || kb == Kind::Boolean) {
        const bool x = ka == Kind::Text ? textToBoolean(a.text()) : a.asBool();
        const bool y = kb == Kind::Text ? textToBoolean(b.text()) : b.asBool();
        // A Boolean against a number or date leaves x and y unused and is compared as a number,
        // TRUE counting as 1.
        if ((ka == Kind::Boolean || ka == Kind::Text) && (kb == Kind::Boolean || kb == Kind::Text))
            return x <=> y;
    }
    // A text against a number, and the pairs the parser refuses, read as numbers.
    return compareNumbers(toNumber(a), toNumber(b));
}

} // namespace kestros::filter
