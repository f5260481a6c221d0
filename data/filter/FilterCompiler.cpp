/*
 * Turns the parsed filter into the tree of nodes that is run against rows. The walk goes bottom
 * up: compile() gives each operand a node and a static type, and the parent checks the types of
 * its operands before it builds a node of its own. Where a field meets literals, the node just
 * built for the field may be dropped for one that reads the column directly. Field reads are noted
 * in columns_ along the way, and run() hands that list out with the tree so that the table can be
 * checked before evaluation.
 */
#include "data/filter/FilterCompiler.h"

#include "data/filter/ColumnNodes.h"
#include "data/filter/FilterSyntaxError.h"
#include "data/filter/PredicateNodes.h"
#include "data/filter/ValueNodes.h"

#include <algorithm>

namespace kestros::filter {
namespace {

// What an operand is known to be before any row is read.
enum class StaticType : std::uint8_t { Null, Boolean, Number, Text, Temporal };

// Kinds not caught by the three tests count as text, so a new DataType that is neither integral,
// floating nor temporal is treated as text here.
StaticType typeOfField(DataType t) {
    if (t == DataType::Boolean)
        return StaticType::Boolean;
    if (isIntegral(t) || isFloating(t))
        return StaticType::Number;
    if (isTemporal(t))
        return StaticType::Temporal;
    return StaticType::Text;
}

// What is left after the four tests is a number, integer or double alike.
StaticType typeOfLiteral(const Value& v) {
    if (v.isNull())
        return StaticType::Null;
    if (v.isBool())
        return StaticType::Boolean;
    if (v.isString())
        return StaticType::Text;
    if (v.isDateTime())
        return StaticType::Temporal;
    return StaticType::Number;
}

// Words for the error messages, put after "um valor comparável a". Null has no wording of its own
// because comparable() accepts it against any type.
const char* describe(StaticType t) {
    switch (t) {
    case StaticType::Boolean: return "um valor lógico";
    case StaticType::Number: return "um número";
    case StaticType::Text: return "um texto";
    case StaticType::Temporal: return "uma data";
    case StaticType::Null: break;
    }
    return "um valor";
}

// Texts meet everything (they are converted); other kinds only their own.
bool comparable(StaticType a, StaticType b) {
    return a == b || a == StaticType::Null || b == StaticType::Null || a == StaticType::Text || b == StaticType::Text;
}

// A literal such as 'ABC*' that may stand for "begins with ABC". A lone '*' counts too, with an
// empty prefix; an empty text does not, and that test must come first because back() needs at
// least one character.
bool isPartialLiteral(const AstNode& n) {
    if (n.kind != AstKind::Literal || !n.literal.isString())
        return false;
    const std::string text = n.literal.asString();
    return !text.empty() && text.back() == '*';
}

// The type travels beside the node because the node itself cannot be asked for it before a row is
// read.
struct Compiled {
    NodePtr node;
    StaticType type;
};

// Good for one run() only: the collected columns are moved out at its end. The field list is held
// by reference and must outlive the call.
class Compiler {
public:
    explicit Compiler(const std::vector<FieldDef>& fields) : fields_(fields) {}

    // The tree is compiled first, since columns_ is filled by that walk and is complete only when
    // it returns.
    CompiledFilter run(const AstNode& root) {
        NodePtr node = condition(root);
        return CompiledFilter{std::move(node), std::move(columns_)};
    }

private:
    [[noreturn]] static void fail(const AstNode& at, std::string expected) {
        throw FilterSyntaxError(at.position, std::move(expected));
    }

    // Used wherever a yes or no is needed: the root and the operands of NOT, AND and OR. A NULL
    // there becomes a constant false, in line with the two-valued logic, so NOT NULL compiles to
    // the negation of false.
    NodePtr condition(const AstNode& n) {
        Compiled c = compile(n);
        if (c.type == StaticType::Null)
            return makeTruth(false);
        if (c.type != StaticType::Boolean)
            fail(n, "uma expressão lógica");
        return std::move(c.node);
    }

    Compiled compile(const AstNode& n) {
        switch (n.kind) {
        case AstKind::Literal: return {makeConstant(n.literal), typeOfLiteral(n.literal)};
        case AstKind::Field: return field(n);
        case AstKind::Negate: return negate(n);
        case AstKind::Not: return {makeNot(condition(*n.children[0])), StaticType::Boolean};
        case AstKind::And:
        case AstKind::Or: {
            NodeList operands;
            for (const auto& c : n.children)
                operands.push_back(condition(*c));
            return {n.kind == AstKind::And ? makeAnd(std::move(operands)) : makeOr(std::move(operands)),
                    StaticType::Boolean};
        }
        case AstKind::Compare: return {compare(n), StaticType::Boolean};
        case AstKind::IsNull: return {isNull(n), StaticType::Boolean};
        case AstKind::Like: return {like(n), StaticType::Boolean};
        case AstKind::In: return {in(n), StaticType::Boolean};
        case AstKind::Arithmetic: return arithmetic(n);
        case AstKind::Function: return function(n);
        }
        // Each kind above returns or throws, so this is reached only by a kind the switch does not
        // know.
        fail(n, "um operando");
    }

    // The only place that records a column. The callers compile a field operand even when a column
    // node will replace the result, because skipping that would leave the column out of the check
    // made before rows are read.
    Compiled field(const AstNode& n) {
        const FieldDef& def = fields_[n.field];
        const auto entry = std::make_pair(n.field, def.type);
        if (std::find(columns_.begin(), columns_.end(), entry) == columns_.end())
            columns_.push_back(entry);
        return {makeFieldRead(n.field, def.scale), typeOfField(def.type)};
    }

    // Text is let through, to be converted when the row is read, and the result then counts as a
    // number. A NULL stays NULL, so the condition around it can still be settled at compile time.
    Compiled negate(const AstNode& n) {
        Compiled c = compile(*n.children[0]);
        if (c.type != StaticType::Number && c.type != StaticType::Text && c.type != StaticType::Null)
            fail(*n.children[0], "um número");
        return {makeNegate(std::move(c.node)), c.type == StaticType::Null ? StaticType::Null : StaticType::Number};
    }

    NodePtr compare(const AstNode& n) {
        const AstNode& left = *n.children[0];
        const AstNode& right = *n.children[1];
        Compiled l = compile(left);
        Compiled r = compile(right);
        if (!comparable(l.type, r.type))
            fail(right, std::string("um valor comparável a ") + describe(l.type));
        // A comparison with a known NULL is false for each operator, NotEqual included. It comes
        // after the type check and after both sides are compiled, so faults inside either operand
        // are still reported.
        if (l.type == StaticType::Null || r.type == StaticType::Null)
            return makeTruth(false);
        if (left.kind == AstKind::Field && right.kind == AstKind::Literal)
            if (NodePtr fast = makeColumnCompare(left.field, fields_[left.field], n.compare, right.literal, true))
                return fast;
        // With the literal on the left the operator is turned round to keep the column first: 10 <
        // VALOR becomes VALOR > 10.
        if (left.kind == AstKind::Literal && right.kind == AstKind::Field)
            if (NodePtr fast = makeColumnCompare(right.field, fields_[right.field], mirrored(n.compare), left.literal, true))
                return fast;
        // General path, for operands that are not a field and a literal or that found no column
        // node. Only Equal can compare by prefix, and only when the other side is text. With
        // UPPER(NOME) = 'ABC*' the side is Right and the prefix 'ABC'. The whole literal stays in
        // its node as well, as noPartialCompare is known only at evaluation.
        PartialSide side = PartialSide::None;
        std::string prefix;
        if (n.compare == CompareOp::Equal) {
            if (isPartialLiteral(right) && l.type == StaticType::Text) {
                side = PartialSide::Right;
                prefix = right.literal.asString();
            } else if (isPartialLiteral(left) && r.type == StaticType::Text) {
                side = PartialSide::Left;
                prefix = left.literal.asString();
            }
            // Drops the '*'. Without a partial literal the prefix is empty, and pop_back() on an
            // empty string is undefined.
            if (!prefix.empty())
                prefix.pop_back();
        }
        return makeCompare(n.compare, std::move(l.node), std::move(r.node), side, std::move(prefix));
    }

    NodePtr isNull(const AstNode& n) {
        const AstNode& operand = *n.children[0];
        // Compiled even when the column node is taken, for the type errors inside the operand and
        // for the entry in columns_.
        Compiled c = compile(operand);
        if (operand.kind == AstKind::Field)
            return makeColumnIsNull(operand.field, n.negated);
        return makeIsNull(std::move(c.node), n.negated);
    }

    NodePtr like(const AstNode& n) {
        const AstNode& operand = *n.children[0];
        const AstNode& pattern = *n.children[1];
        Compiled v = compile(operand);
        Compiled p = compile(pattern);
        if (v.type == StaticType::Null || p.type == StaticType::Null)
            return makeTruth(false);
        // The column node is for text columns only; a number or date field, or a pattern that is
        // not a text literal, goes to the general node.
        if (operand.kind == AstKind::Field && v.type == StaticType::Text && pattern.kind == AstKind::Literal &&
            pattern.literal.isString())
            return makeColumnLike(operand.field, pattern.literal.asString(), n.negated);
        return makeLike(std::move(v.node), std::move(p.node), n.negated);
    }

    // Items are first compiled and checked one by one, then the list is tried as a set of column
    // compares. One item without a fast compare sends the whole list to the general node.
    NodePtr in(const AstNode& n) {
        const AstNode& operand = *n.children[0];
        Compiled v = compile(operand);
        NodeList items;
        bool allLiterals = true;
        for (std::size_t i = 1; i < n.children.size(); ++i) {
            const AstNode& item = *n.children[i];
            Compiled c = compile(item);
            if (!comparable(v.type, c.type))
                fail(item, std::string("um valor comparável a ") + describe(v.type));
            allLiterals = allLiterals && item.kind == AstKind::Literal;
            items.push_back(std::move(c.node));
        }
        // Tested after the loop, so that a fault inside an item is reported even when the operand
        // is NULL.
        if (v.type == StaticType::Null)
            return makeTruth(false);
        if (operand.kind == AstKind::Field && allLiterals) {
            NodeList equalities;
            bool fast = true;
            for (std::size_t i = 1; i < n.children.size() && fast; ++i) {
                const Value& literal = n.children[i]->literal;
                // A NULL item equals nothing and adds no compare; a list of NULLs alone passes an
                // empty set on to makeColumnIn.
                if (literal.isNull())
                    continue;
                // Partial compares are off here: 'ABC*' in a list means that exact text.
                NodePtr eq = makeColumnCompare(operand.field, fields_[operand.field], CompareOp::Equal, literal, false);
                // A null compare is still pushed, but it ends the loop and the list is then
                // discarded, so makeColumnIn does not receive it.
                fast = eq != nullptr;
                equalities.push_back(std::move(eq));
            }
            if (fast)
                return makeColumnIn(operand.field, std::move(equalities), n.negated);
        }
        return makeIn(std::move(v.node), std::move(items), n.negated);
    }

    // Works out the result type by operator. A date plus or minus a number is a date, a date minus
    // a date is a number, and text plus text is text; other accepted pairs give a number.
    Compiled arithmetic(const AstNode& n) {
        const AstNode& left = *n.children[0];
        const AstNode& right = *n.children[1];
        Compiled l = compile(left);
        Compiled r = compile(right);
        if (l.type == StaticType::Boolean)
            fail(left, "um número");
        if (r.type == StaticType::Boolean)
            fail(right, "um número");
        StaticType result = StaticType::Number;
        const bool lDate = l.type == StaticType::Temporal;
        const bool rDate = r.type == StaticType::Temporal;
        switch (n.arithmetic) {
        case ArithmeticOp::Add:
            if (lDate && rDate)
                fail(right, "um número");
            if (lDate || rDate)
                result = StaticType::Temporal;
            else if (l.type == StaticType::Text && r.type == StaticType::Text)
                result = StaticType::Text;
            break;
        case ArithmeticOp::Subtract:
            // Only a date can have a date taken from it; even a text or NULL on the left is
            // refused.
            if (rDate && !lDate)
                fail(right, "um número");
            if (lDate && !rDate)
                result = StaticType::Temporal;
            break;
        case ArithmeticOp::Multiply:
        case ArithmeticOp::Divide:
            if (lDate)
                fail(left, "um número");
            if (rDate)
                fail(right, "um número");
            break;
        }
        // Overrides the type found above, so a comparison or condition on the result becomes false
        // without reading a row.
        if (l.type == StaticType::Null || r.type == StaticType::Null)
            result = StaticType::Null;
        return {makeArithmetic(n.arithmetic, std::move(l.node), std::move(r.node)), result};
    }

    Compiled function(const AstNode& n) {
        NodeList arguments;
        std::vector<StaticType> types;
        for (const auto& c : n.children) {
            Compiled a = compile(*c);
            types.push_back(a.type);
            arguments.push_back(std::move(a.node));
        }
        // Lets through the wanted type, text to be converted later, and NULL. It indexes types
        // directly, so the argument must exist; the parser has already enforced the minimum count.
        const auto accepts = [&](std::size_t i, StaticType wanted, const char* expected) {
            if (types[i] != wanted && types[i] != StaticType::Text && types[i] != StaticType::Null)
                fail(*n.children[i], expected);
        };
        StaticType result = StaticType::Text;
        switch (n.function) {
        case FunctionId::Upper:
        case FunctionId::Lower:
        case FunctionId::Trim: break;
        case FunctionId::Substring:
            // Starts at 1 because the first argument is the text itself, which may be of any type.
            // The length is optional, hence the loop up to the actual count.
            for (std::size_t i = 1; i < types.size(); ++i)
                accepts(i, StaticType::Number, "um número");
            break;
        case FunctionId::Year:
        case FunctionId::Month:
        case FunctionId::Day:
            accepts(0, StaticType::Temporal, "uma data");
            result = StaticType::Number;
            break;
        }
        return {makeFunction(n.function, std::move(arguments)), result};
    }

    // Indexed by AstNode::field, so it must be the list the filter was parsed with.
    const std::vector<FieldDef>& fields_;
    std::vector<std::pair<std::size_t, DataType>> columns_;
};

} // namespace

CompiledFilter compileFilter(const AstNode& root, const std::vector<FieldDef>& fields) {
    return Compiler(fields).run(root);
}

} // namespace kestros::filter
