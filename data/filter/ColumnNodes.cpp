/*
 * Builds the filter nodes that test one column of a row directly against constants. The make
 * functions convert the literal once, to suit the field's type, and choose a node whose reader
 * fetches cells in a comparable form; test then runs per row without converting the literal again.
 * Nodes keep a column's position and look it up in the context's table, so that table must have
 * the same column types as the field they were built for. A null pointer from makeColumnCompare
 * means that no such node fits the field and literal.
 */
#include "data/filter/ColumnNodes.h"

#include "data/filter/LikePattern.h"
#include "data/filter/ScalarOps.h"
#include "data/filter/Utf8Text.h"
#include "data/table/Errors.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kestros::filter {
namespace {

// Readers turn a cell (known not to be NULL) into something <=> compares.
template <typename T> struct WholeReader {
    // Widening to 64 bits lets every whole-number type share one exact comparison.
    std::int64_t operator()(const ColumnData& c, std::size_t row) const { return c.fixedAt<T>(row); }
};
template <typename T> struct WholeAsDoubleReader {
    double operator()(const ColumnData& c, std::size_t row) const { return static_cast<double>(c.fixedAt<T>(row)); }
};
struct DoubleReader {
    double operator()(const ColumnData& c, std::size_t row) const { return c.fixedAt<double>(row); }
};
// The scale belongs to the field definition, so the reader carries a copy to hand to the column.
struct ScaledReader {
    std::int16_t scale;
    double operator()(const ColumnData& c, std::size_t row) const { return c.numberAt(row, scale); }
};
// Dates, times and both, as the column stores them.
struct DateTimeReader {
    DateTime operator()(const ColumnData& c, std::size_t row) const { return c.dateTimeAt(row); }
};
struct BooleanReader {
    bool operator()(const ColumnData& c, std::size_t row) const { return c.fixedAt<std::uint8_t>(row) != 0; }
};

// Compares a cell with a constant of the very type the reader returns, so both sides of <=> always
// match.
template <typename Reader> class ColumnCompareNode final : public PredicateNode {
public:
    using Cell = decltype(std::declval<const Reader&>()(std::declval<const ColumnData&>(), std::size_t{}));

    ColumnCompareNode(std::size_t column, CompareOp op, Cell constant, Reader reader)
        : column_(column), op_(op), constant_(constant), reader_(reader) {}

    bool test(const EvalContext& ctx, std::size_t row) const override {
        const ColumnData& c = ctx.data.columns[column_];
        // A NULL cell fails the test whatever the operator is; the readers also count on this
        // check having been made.
        if (c.isNull(row))
            return false;
        return holds(op_, reader_(c, row) <=> constant_);
    }

private:
    std::size_t column_;
    CompareOp op_;
    Cell constant_;
    Reader reader_;
};

// Most readers have no state and are named by the caller. ScaledReader needs its scale, so it is
// passed in and its type deduced.
template <typename Reader, typename Cell>
NodePtr columnCompare(std::size_t column, CompareOp op, Cell constant, Reader reader = {}) {
    return std::make_unique<ColumnCompareNode<Reader>>(column, op, constant, reader);
}

class TextColumnCompareNode final : public PredicateNode {
public:
    TextColumnCompareNode(std::size_t column, CompareOp op, std::string constant, bool partial)
        : column_(column), op_(op), partial_(partial), constant_(std::move(constant)) {}

    bool test(const EvalContext& ctx, std::size_t row) const override {
        const ColumnData& c = ctx.data.columns[column_];
        if (c.isNull(row))
            return false;
        const bool fold = ctx.options.caseInsensitive;
        const std::string_view cell = c.textAt(row);
        // The option is looked up at each test, which is why the constant keeps its asterisk:
        // "Sil*" matches by the prefix "Sil", but with noPartialCompare set it is compared as the
        // four characters it has.
        if (partial_ && !ctx.options.noPartialCompare)
            return startsWithText(cell, std::string_view(constant_).substr(0, constant_.size() - 1), fold);
        return holds(op_, compareText(cell, constant_, fold));
    }

private:
    std::size_t column_;
    CompareOp op_;
    bool partial_; // constant_ ends in '*' and the operator is '='
    std::string constant_;
};

class ColumnIsNullNode final : public PredicateNode {
public:
    ColumnIsNullNode(std::size_t column, bool negated) : column_(column), negated_(negated) {}
    bool test(const EvalContext& ctx, std::size_t row) const override {
        // The one test here that a NULL cell can pass: it gives true when not negated, and false
        // when negated.
        return ctx.data.columns[column_].isNull(row) != negated_;
    }

private:
    std::size_t column_;
    bool negated_;
};

class ColumnLikeNode final : public PredicateNode {
public:
    ColumnLikeNode(std::size_t column, std::string pattern, bool negated)
        : column_(column), negated_(negated), pattern_(std::move(pattern)) {}
    bool test(const EvalContext& ctx, std::size_t row) const override {
        const ColumnData& c = ctx.data.columns[column_];
        // Checked before the negation, so a NULL cell satisfies neither LIKE nor NOT LIKE.
        if (c.isNull(row))
            return false;
        return likeMatches(c.textAt(row), pattern_, ctx.options.caseInsensitive) != negated_;
    }

private:
    std::size_t column_;
    bool negated_;
    std::string pattern_;
};

class ColumnInNode final : public PredicateNode {
public:
    ColumnInNode(std::size_t column, NodeList equalities, bool negated)
        : column_(column), negated_(negated), equalities_(std::move(equalities)) {}
    bool test(const EvalContext& ctx, std::size_t row) const override {
        // Needed for NOT IN: the column comparisons give false for NULL, which the negation below
        // would turn into a match.
        if (ctx.data.columns[column_].isNull(row))
            return false;
        // Stops at the first equality that holds. With an empty list nothing is found, so a
        // non-NULL cell fails IN and passes NOT IN.
        const bool found = std::any_of(equalities_.begin(), equalities_.end(),
                                       [&](const NodePtr& n) { return n->test(ctx, row); });
        return found != negated_;
    }

private:
    std::size_t column_;
    bool negated_;
    NodeList equalities_;
};

// The literal as the number, date or Boolean the field holds, where it reads as one.
std::optional<Scalar> asNumber(const Value& v) {
    // Whole literals stay integers, so that wholeCompare can pick the exact comparison.
    if (v.isInteger())
        return Scalar::integer(v.asInt64());
    if (v.isDouble())
        return Scalar::number(v.asDouble());
    if (v.isString()) {
        // Text that does not read as a number is no error here; the empty result tells the caller
        // that no direct comparison is possible.
        try {
            return textToNumber(v.asString());
        } catch (const ConversionError&) {
        }
    }
    return std::nullopt;
}

std::optional<DateTime> asDateTime(const Value& v) {
    if (v.isDateTime())
        return v.asDateTime();
    // Only date-times and text are accepted; a plain number gives no date.
    if (v.isString()) {
        try {
            return textToDateTime(v.asString());
        } catch (const ConversionError&) {
        }
    }
    return std::nullopt;
}

std::optional<bool> asBoolean(const Value& v) {
    if (v.isBool())
        return v.asBoolean();
    // Likewise, a number such as 1 is not taken for a Boolean, while text is tried.
    if (v.isString()) {
        try {
            return textToBoolean(v.asString());
        } catch (const ConversionError&) {
        }
    }
    return std::nullopt;
}

template <typename T> NodePtr wholeCompare(std::size_t column, CompareOp op, const Scalar& n) {
    // Doubles cannot tell 9007199254740992 from 9007199254740993, so whole literals are compared
    // as 64-bit integers. A literal such as 2.5 needs the double form instead: cut to 2, it would
    // wrongly equal a cell holding 2.
    if (n.kind() == Scalar::Kind::Integer)
        return columnCompare<WholeReader<T>>(column, op, n.asInteger());
    return columnCompare<WholeAsDoubleReader<T>>(column, op, n.asDouble());
}

NodePtr numericCompare(std::size_t column, const FieldDef& field, CompareOp op, const Value& literal) {
    const auto n = asNumber(literal);
    if (!n)
        return nullptr;
    // The template argument must match the width and sign with which the column stores the type,
    // as the readers fetch cells by it.
    switch (field.type) {
    case DataType::SmallInt: return wholeCompare<std::int16_t>(column, op, *n);
    case DataType::Word: return wholeCompare<std::uint16_t>(column, op, *n);
    case DataType::Integer:
    case DataType::AutoInc: return wholeCompare<std::int32_t>(column, op, *n);
    case DataType::LargeInt: return wholeCompare<std::int64_t>(column, op, *n);
    case DataType::Float:
    case DataType::Currency: return columnCompare<DoubleReader>(column, op, n->asDouble());
    case DataType::BCD:
    // Scaled fields are compared as doubles, even against a whole literal.
    case DataType::FMTBcd: return columnCompare(column, op, n->asDouble(), ScaledReader{field.scale});
    default: return nullptr;
    }
}

NodePtr temporalCompare(std::size_t column, CompareOp op, const Value& literal) {
    const auto d = asDateTime(literal);
    if (!d)
        return nullptr;
    return columnCompare<DateTimeReader>(column, op, *d);
}

} // namespace

// Picks the comparison by the field's type, not the literal's: the text "10" against an integer
// field is compared as the number 10. allowPartial matters to text fields alone.
NodePtr makeColumnCompare(std::size_t column, const FieldDef& field, CompareOp op, const Value& literal,
                          bool allowPartial) {
    if (field.type == DataType::Boolean) {
        const auto b = asBoolean(literal);
        return b ? columnCompare<BooleanReader>(column, op, *b) : nullptr;
    }
    if (isIntegral(field.type) || isFloating(field.type))
        return numericCompare(column, field, op, literal);
    if (isTemporal(field.type))
        return temporalCompare(column, op, literal);
    if (!literal.isString())
        return nullptr; // a text field against a number converts each cell
    std::string text = literal.asString();
    // The emptiness check has to come before back(), which needs at least one character. With any
    // operator but equality, a final asterisk is an ordinary character.
    const bool partial = allowPartial && op == CompareOp::Equal && !text.empty() && text.back() == '*';
    return std::make_unique<TextColumnCompareNode>(column, op, std::move(text), partial);
}

NodePtr makeColumnIsNull(std::size_t column, bool negated) {
    return std::make_unique<ColumnIsNullNode>(column, negated);
}

NodePtr makeColumnLike(std::size_t column, std::string pattern, bool negated) {
    return std::make_unique<ColumnLikeNode>(column, std::move(pattern), negated);
}

// The equalities must not contain null pointers, since the node calls each one unchecked; a result
// of makeColumnCompare has to be tested before it is added.
NodePtr makeColumnIn(std::size_t column, NodeList equalities, bool negated) {
    return std::make_unique<ColumnInNode>(column, std::move(equalities), negated);
}

} // namespace kestros::filter
