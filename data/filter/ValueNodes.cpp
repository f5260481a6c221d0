/*
 * Evaluates the value side of a filter expression, one row at a time. Literals and column cells
 * are the leaves; the inner nodes ask their children for scalars, combine them and hand the result
 * up. A null operand ends the work of a node and becomes its result, while a division by zero or a
 * date moved out of range throws. Nodes own their children and change nothing during evaluation.
 * Texts from literals and cells are borrowed from where they are stored, whereas texts built on
 * the way are owned by the scalar that carries them.
 */
#include "data/filter/ValueNodes.h"

#include "data/filter/ScalarOps.h"
#include "data/filter/Utf8Text.h"
#include "data/table/Errors.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kestros::filter {
namespace {

using Kind = Scalar::Kind;

// Converts the literal once, at construction, so that evaluation only returns the ready scalar. A
// value of none of the tested kinds leaves the default scalar, which is null.
class ConstantNode final : public FilterNode {
public:
    explicit ConstantNode(const Value& v) {
        if (v.isString()) {
            // The text is copied into the node before it is borrowed, so the scalar does not
            // depend on how long the caller keeps v.
            text_ = v.asString();
            value_ = Scalar::borrowedText(text_);
        } else if (v.isBool()) {
            value_ = Scalar::boolean(v.asBoolean());
        } else if (v.isInteger()) {
            value_ = Scalar::integer(v.asInt64());
        } else if (v.isDouble()) {
            value_ = Scalar::number(v.asDouble());
        } else if (v.isDateTime()) {
            value_ = Scalar::dateTime(v.asDateTime());
        }
    }
    Scalar eval(const EvalContext&, std::size_t) const override { return value_; }

private:
    std::string text_; // value_ borrows it; the node is never moved
    Scalar value_;
};

class FieldReadNode final : public FilterNode {
public:
    // The column index is used unchecked at evaluation, so it must fit the data the filter runs
    // on. The scale matters to the BCD types alone.
    FieldReadNode(std::size_t column, std::int16_t scale) : column_(column), scale_(scale) {}
    Scalar eval(const EvalContext& ctx, std::size_t row) const override {
        return readCell(ctx.data.columns[column_], row, scale_);
    }

private:
    std::size_t column_;
    std::int16_t scale_;
};

class NegateNode final : public FilterNode {
public:
    explicit NegateNode(NodePtr operand) : operand_(std::move(operand)) {}
    Scalar eval(const EvalContext& ctx, std::size_t row) const override {
        const Scalar v = operand_->eval(ctx, row);
        if (v.isNull())
            return v;
        const Scalar n = toNumber(v);
        // The smallest 64-bit integer has no positive counterpart, so it is negated as a double
        // instead and gives 9223372036854775808.0.
        if (n.kind() == Kind::Integer && n.asInteger() != std::numeric_limits<std::int64_t>::min())
            return Scalar::integer(-n.asInteger());
        return Scalar::number(-n.asDouble());
    }

private:
    NodePtr operand_;
};

// The ticks are subtracted as doubles because they are unsigned and would wrap when the earlier
// time of day comes first. Day 10 at 12:00 minus day 8 at 18:00 is 2 + (0.5 - 0.75) = 1.75.
double daysBetween(DateTime a, DateTime b) {
    return static_cast<double>(a.days - b.days) +
           (static_cast<double>(a.ticks) - static_cast<double>(b.ticks)) / DateTime::kTicksPerDay;
}

// Works on a single day count with the time of day as its fraction, then splits it into whole days
// and ticks again.
DateTime shiftByDays(DateTime d, double days) {
    const double total = static_cast<double>(d.days) + static_cast<double>(d.ticks) / DateTime::kTicksPerDay + days;
    // The finite test catches NaN and infinity, and the limit keeps the day count well inside the
    // 32-bit cast below.
    if (!std::isfinite(total) || std::fabs(total) > 3.0e6)
        throw ConversionError("data fora dos limites");
    // Rounding down rather than toward zero keeps the ticks from going negative: a total of -0.25
    // becomes day -1 and 0.75 of a day.
    double whole = std::floor(total);
    auto ticks = std::llround((total - whole) * DateTime::kTicksPerDay);
    // A fraction just short of 1 can round up to a full day of ticks; it is carried over so that
    // ticks stay below kTicksPerDay.
    if (ticks >= DateTime::kTicksPerDay) {
        ticks -= DateTime::kTicksPerDay;
        whole += 1.0;
    }
    return DateTime{static_cast<std::int32_t>(whole), static_cast<std::uint32_t>(ticks)};
}

// Expects at least one operand to be a date. Date minus date gives a number, and a date moved by a
// number gives a date; the rest, such as date plus date or number minus date, throws.
Scalar dateArithmetic(ArithmeticOp op, const Scalar& a, const Scalar& b) {
    const bool aDate = a.kind() == Kind::DateTime;
    const bool bDate = b.kind() == Kind::DateTime;
    if (op == ArithmeticOp::Subtract && aDate && bDate)
        return Scalar::number(daysBetween(a.asDateTime(), b.asDateTime()));
    if (aDate && !bDate && (op == ArithmeticOp::Add || op == ArithmeticOp::Subtract)) {
        const double days = toNumber(b).asDouble();
        return Scalar::dateTime(shiftByDays(a.asDateTime(), op == ArithmeticOp::Add ? days : -days));
    }
    // Addition works with the date on either side, subtraction only with the date on the left.
    if (bDate && !aDate && op == ArithmeticOp::Add)
        return Scalar::dateTime(shiftByDays(b.asDateTime(), toNumber(a).asDouble()));
    throw ConversionError("uma data só pode ser deslocada por um número de dias");
}

// Stays in 64-bit integers as long as the result fits. Division is left out of that path, so 7 / 2
// is 3.5 and 6 / 2 is the double 3.0.
Scalar numericArithmetic(ArithmeticOp op, const Scalar& a, const Scalar& b) {
    const Scalar x = toNumber(a);
    const Scalar y = toNumber(b);
    if (x.kind() == Kind::Integer && y.kind() == Kind::Integer && op != ArithmeticOp::Divide) {
        std::int64_t r = 0;
        bool overflow = false;
        switch (op) {
        case ArithmeticOp::Add: overflow = __builtin_add_overflow(x.asInteger(), y.asInteger(), &r); break;
        case ArithmeticOp::Subtract: overflow = __builtin_sub_overflow(x.asInteger(), y.asInteger(), &r); break;
        // Multiplication is what remains here, since division was excluded above.
        default: overflow = __builtin_mul_overflow(x.asInteger(), y.asInteger(), &r); break;
        }
        // On overflow r holds a wrapped value, so it is dropped and the operation is repeated
        // below in doubles, which gives up exactness for range.
        if (!overflow)
            return Scalar::integer(r);
    }
    const double p = x.asDouble();
    const double q = y.asDouble();
    switch (op) {
    case ArithmeticOp::Add: return Scalar::number(p + q);
    case ArithmeticOp::Subtract: return Scalar::number(p - q);
    case ArithmeticOp::Multiply: return Scalar::number(p * q);
    case ArithmeticOp::Divide:
        // Tested beforehand because a floating-point division would quietly give infinity or NaN.
        // The comparison holds for -0.0 too.
        if (q == 0.0)
            throw DataSetError("Expressão de filtro: divisão por zero");
        return Scalar::number(p / q);
    }
    return {};
}

class ArithmeticNode final : public FilterNode {
public:
    ArithmeticNode(ArithmeticOp op, NodePtr left, NodePtr right)
        : op_(op), left_(std::move(left)), right_(std::move(right)) {}

    Scalar eval(const EvalContext& ctx, std::size_t row) const override {
        const Scalar a = left_->eval(ctx, row);
        // The right side is not evaluated when the left is null, so an error it would raise does
        // not appear for such a row.
        if (a.isNull())
            return a;
        const Scalar b = right_->eval(ctx, row);
        if (b.isNull())
            return b;
        // Two texts join even when both look like numbers: "1" + "2" is "12". A text next to a
        // number goes on to the numeric path.
        if (op_ == ArithmeticOp::Add && a.kind() == Kind::Text && b.kind() == Kind::Text) {
            std::string joined;
            joined.reserve(a.text().size() + b.text().size());
            joined.append(a.text()).append(b.text());
            return Scalar::ownedText(std::move(joined));
        }
        if (a.kind() == Kind::DateTime || b.kind() == Kind::DateTime)
            return dateArithmetic(op_, a, b);
        return numericArithmetic(op_, a, b);
    }

private:
    ArithmeticOp op_;
    NodePtr left_;
    NodePtr right_;
};

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2.
std::int64_t wholeNumber(const Scalar& v) {
    const Scalar n = toNumber(v);
    if (n.kind() == Kind::Integer)
        return n.asInteger();
    const double d = std::trunc(n.asDouble());
    // Written as a negated "less than" so that NaN fails as well. The limit lies below the largest
    // 64-bit integer, about 9.22e18, which keeps the cast defined.
    if (!(std::fabs(d) < 9.0e18))
        throw ConversionError("valor fora dos limites de um inteiro");
    return static_cast<std::int64_t>(d);
}

// The argument list is indexed directly, so it must hold at least one entry, and two or three for
// Substring. A null first argument gives null for every function.
class FunctionNode final : public FilterNode {
public:
    FunctionNode(FunctionId function, NodeList arguments) : function_(function), arguments_(std::move(arguments)) {}

    Scalar eval(const EvalContext& ctx, std::size_t row) const override {
        const Scalar x = arguments_[0]->eval(ctx, row);
        if (x.isNull())
            return x;
        switch (function_) {
        case FunctionId::Upper: return onText(x, [](std::string_view s) { return toUpper(s); });
        case FunctionId::Lower: return onText(x, [](std::string_view s) { return toLower(s); });
        // trimText returns a view into its input, so the result is copied before that input can go
        // away.
        case FunctionId::Trim: return onText(x, [](std::string_view s) { return std::string(trimText(s)); });
        case FunctionId::Substring: return substring(ctx, row, x);
        case FunctionId::Year:
        case FunctionId::Month:
        case FunctionId::Day: {
            int y = 0, m = 0, d = 0;
            toDateTime(x).toDate(y, m, d);
            return Scalar::integer(function_ == FunctionId::Year ? y : function_ == FunctionId::Month ? m : d);
        }
        }
        return {};
    }

private:
    // Texts are worked on where they lie; other kinds are spelled out first.
    template <typename F> static Scalar onText(const Scalar& x, F f) {
        if (x.kind() == Kind::Text)
            return Scalar::ownedText(f(x.text()));
        // The spelled text needs a name of its own, because f works on a view of it.
        const std::string spelled = scalarToText(x);
        return Scalar::ownedText(f(spelled));
    }

    // Null tests come before the number conversions, so a null start or length gives null. With
    // two arguments toEnd is set and the count of 0 goes unused.
    Scalar substring(const EvalContext& ctx, std::size_t row, const Scalar& x) const {
        const Scalar from = arguments_[1]->eval(ctx, row);
        if (from.isNull())
            return from;
        std::int64_t count = 0;
        const bool toEnd = arguments_.size() < 3;
        if (!toEnd) {
            const Scalar length = arguments_[2]->eval(ctx, row);
            if (length.isNull())
                return length;
            count = wholeNumber(length);
        }
        const std::int64_t start = wholeNumber(from);
        return onText(x, [&](std::string_view s) { return substringChars(s, start, count, toEnd); });
    }

    FunctionId function_;
    NodeList arguments_;
};

} // namespace

// Nulls are sorted out before the cell is read. Integer types of all widths become one integer
// kind, and a type not listed is read as text borrowed from the column, so that scalar must not
// outlive the column's data.
Scalar readCell(const ColumnData& c, std::size_t row, std::int16_t scale) {
    if (c.isNull(row))
        return {};
    switch (c.type()) {
    // Booleans are stored as a byte, and a value other than 0 counts as true.
    case DataType::Boolean: return Scalar::boolean(c.fixedAt<std::uint8_t>(row) != 0);
    case DataType::SmallInt: return Scalar::integer(c.fixedAt<std::int16_t>(row));
    case DataType::Word: return Scalar::integer(c.fixedAt<std::uint16_t>(row));
    case DataType::Integer:
    case DataType::AutoInc: return Scalar::integer(c.fixedAt<std::int32_t>(row));
    case DataType::LargeInt: return Scalar::integer(c.fixedAt<std::int64_t>(row));
    case DataType::Float:
    case DataType::Currency: return Scalar::number(c.fixedAt<double>(row));
    case DataType::BCD:
    case DataType::FMTBcd: return Scalar::number(c.numberAt(row, scale));
    case DataType::Date:
    case DataType::Time:
    case DataType::DateTime:
    case DataType::TimeStamp: return Scalar::dateTime(c.dateTimeAt(row));
    default: return Scalar::borrowedText(c.textAt(row));
    }
}

// The node classes are local to this file, so other code obtains them through these factories.
NodePtr makeConstant(const Value& literal) { return std::make_unique<ConstantNode>(literal); }
NodePtr makeFieldRead(std::size_t column, std::int16_t scale) { return std::make_unique<FieldReadNode>(column, scale); }
NodePtr makeNegate(NodePtr operand) { return std::make_unique<NegateNode>(std::move(operand)); }
NodePtr makeArithmetic(ArithmeticOp op, NodePtr left, NodePtr right) {
    return std::make_unique<ArithmeticNode>(op, std::move(left), std::move(right));
}
NodePtr makeFunction(FunctionId function, NodeList arguments) {
    return std::make_unique<FunctionNode>(function, std::move(arguments));
}

} // namespace kestros::filter
