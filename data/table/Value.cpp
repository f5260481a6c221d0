/*
 * Converts a Value, which holds one of several types or NULL, to the type a caller asks for. Each
 * conversion visits the stored alternative and either maps it directly or parses it. Texts must be
 * consumed whole: trailing characters raise ConversionError instead of being ignored. NULL never
 * raises and gives the empty or zero value of the target type. Date texts are accepted in ISO form
 * only.
 */
#include "data/table/Value.h"

#include "data/table/Blanks.h"
#include "data/table/Errors.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace kestros {
namespace {

// Reads `count` decimal digits at `pos`, nothing else.
bool digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    // Does its own bounds check, so callers may try a position past the end of the text. On
    // failure, out may hold a partial number.
    if (pos + count > s.size())
        return false;
    out = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// yyyy-mm-dd, optionally followed by a blank and hh:nn or hh:nn:ss.
std::optional<DateTime> parseIsoDateTime(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0;
    // The order matters: the length is tested before t[4] and t[7] are read, and the parts are
    // parsed before isValidDate sees them.
    if (!digits(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !digits(t, 5, 2, m) || t[7] != '-' ||
        !digits(t, 8, 2, d) || !isValidDate(y, m, d))
        return std::nullopt;
    if (t.size() > 10) {
        // Only three lengths pass: 10 for a date alone, 16 with hh:nn and 19 with hh:nn:ss. That
        // also keeps every index read below inside the text.
        const bool withSeconds = t.size() == 19;
        if ((t.size() != 16 && !withSeconds) || t[10] != ' ' || !digits(t, 11, 2, h) || t[13] != ':' ||
            !digits(t, 14, 2, n) || (withSeconds && (t[16] != ':' || !digits(t, 17, 2, sec))))
            return std::nullopt;
        if (h > 23 || n > 59 || sec > 59)
            return std::nullopt;
    }
    return DateTime::fromParts(y, m, d, h, n, sec);
}

// Being noreturn, it can end a branch of the visitors below that has no value to return.
[[noreturn]] void notA(const std::string& text, const char* what) {
    throw ConversionError("'" + text + "' não é " + what);
}

} // namespace

std::string formatDouble(double v) {
    // Negative zero equals 0.0 too, so it prints as "0" and not "-0".
    if (v == 0.0)
        return "0";
    char buf[64];
    // The shortest form of any double fits easily in 64 characters, so the error code needs no
    // test. Shortest may mean an exponent: 100000.0 becomes "1e+05".
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A date-time prints only the parts it has: the date when the time is midnight, the time when the
// day is 0, otherwise both. With both at zero the date form wins.
std::string Value::asString() const {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return std::to_string(x);
            else if constexpr (std::is_same_v<T, double>)
                return formatDouble(x);
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else
                return x.ticks == 0 ? x.isoDate() : (x.days == 0 ? x.isoTime() : x.isoDateTime());
        },
        v_);
}

std::int64_t Value::asInt64() const {
    return std::visit(
        [](const auto& x) -> std::int64_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? 1 : 0;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return x;
            else if constexpr (std::is_same_v<T, double>) {
                // Keeps llround within 64 bits, as 9.2e18 is just under 2^63. Halves round away
                // from zero: 2.5 gives 3 and -2.5 gives -3.
                if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
                    throw ConversionError("valor fora dos limites de um inteiro");
                return std::llround(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                const auto t = trimBlanks(x);
                std::int64_t out = 0;
                const auto* first = t.data();
                // from_chars takes a minus sign but no plus, so a leading plus is stepped over
                // first.
                if (!t.empty() && t.front() == '+')
                    ++first;
                const auto res = std::from_chars(first, t.data() + t.size(), out);
                // The end pointer test refuses texts that only begin with a number: "12.5" stops
                // at the point and raises instead of giving 12. Numbers too large for 64 bits fail
                // through res.ec.
                if (t.empty() || res.ec != std::errc{} || res.ptr != t.data() + t.size())
                    notA(x, "um valor inteiro válido");
                return out;
            } else
                return x.days;
        },
        v_);
}

// Goes through asInt64, so it takes the same kinds of value and adds the narrower range:
// 3000000000 raises instead of wrapping to a negative number.
std::int32_t Value::asInteger() const {
    const std::int64_t v = asInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw ConversionError(std::to_string(v) + " está fora dos limites de um inteiro de 32 bits");
    return static_cast<std::int32_t>(v);
}

double Value::asDouble() const {
    return std::visit(
        [](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0.0;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? 1.0 : 0.0;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return static_cast<double>(x);
            else if constexpr (std::is_same_v<T, double>)
                return x;
            else if constexpr (std::is_same_v<T, std::string>) {
                const auto t = trimBlanks(x);
                double out = 0;
                // from_chars ignores the locale and knows only the decimal point, so "1,5" stops
                // at the comma and is refused.
                const auto res = std::from_chars(t.data(), t.data() + t.size(), out);
                if (t.empty() || res.ec != std::errc{} || res.ptr != t.data() + t.size())
                    notA(x, "um número válido");
                return out;
            } else
                return x.toDelphi();
        },
        v_);
}

// Numbers are read as day counts through fromDelphi, the counterpart of the toDelphi used by
// asDouble. A Boolean has no such reading and raises.
DateTime Value::asDateTime() const {
    return std::visit(
        [](const auto& x) -> DateTime {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return DateTime{};
            else if constexpr (std::is_same_v<T, DateTime>)
                return x;
            else if constexpr (std::is_same_v<T, double>)
                return DateTime::fromDelphi(x);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return DateTime::fromDelphi(static_cast<double>(x));
            else if constexpr (std::is_same_v<T, std::string>) {
                // Texts are read in ISO form; regional forms are the business of the
                // windows that take them from the user.
                if (const auto dt = parseIsoDateTime(x))
                    return *dt;
                notA(x, "uma data e hora válida");
            } else
                throw ConversionError("um valor lógico não é uma data e hora válida");
        },
        v_);
}

bool Value::asBoolean() const {
    return std::visit(
        [](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return false;
            else if constexpr (std::is_same_v<T, bool>)
                return x;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return x != 0;
            else if constexpr (std::is_same_v<T, double>)
                return x != 0.0;
            else if constexpr (std::is_same_v<T, std::string>) {
                // Only these spellings count, with no trimming: "1" or " True" raises. The "True"
                // and "False" that asString writes are among them, so a Boolean survives the trip
                // through text.
                if (x == "True" || x == "TRUE" || x == "true")
                    return true;
                if (x == "False" || x == "FALSE" || x == "false")
                    return false;
                notA(x, "um valor lógico válido");
            } else
                throw ConversionError("uma data não é um valor lógico válido");
        },
        v_);
}

} // namespace kestros
