/*
 * Reads the tokens of a filter by recursive descent and builds the syntax tree. Each level of
 * precedence has its method, which calls the next tighter one: OR, AND, NOT, comparisons, sums,
 * products, unary minus, and then literals, fields, functions and parentheses. Field and function
 * names are resolved here, while operand types are left to the compiler. The first fault throws
 * and ends the parse. Two limits share one constant: Nesting bounds the recursion of the parser,
 * and finish() bounds the height of the tree it leaves behind.
 */
#include "data/filter/FilterParser.h"

#include "data/filter/FilterLexer.h"
#include "data/filter/FilterSyntaxError.h"
#include "data/filter/Utf8Text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace kestros::filter {
namespace {

// The argument range is what function() uses to decide whether a comma or a closing parenthesis
// may follow.
struct FunctionInfo {
    std::string_view name;
    FunctionId id;
    std::size_t minArgs;
    std::size_t maxArgs;
};

// Names are in capitals but match in either case. A new entry also needs its FunctionId handled in
// the compiler's switch.
constexpr FunctionInfo kFunctions[] = {
    {"UPPER", FunctionId::Upper, 1, 1},         {"LOWER", FunctionId::Lower, 1, 1},
    {"TRIM", FunctionId::Trim, 1, 1},           {"SUBSTRING", FunctionId::Substring, 2, 3},
    {"YEAR", FunctionId::Year, 1, 1},           {"MONTH", FunctionId::Month, 1, 1},
    {"DAY", FunctionId::Day, 1, 1},
};

// For keywords and function names. Sizes are compared first, because std::equal takes the length
// from `a` alone. Bytes outside a to z must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
               return up(x) == up(y);
           });
}

// Words that are operators or literals; a field with such a name needs brackets.
bool isReserved(std::string_view word) {
    // Asked only for bare words; a name in brackets or double quotes arrives as a different token
    // and does not reach this list.
    for (const char* kw : {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "IN", "TRUE", "FALSE"})
        if (equalsIgnoringAsciiCase(word, kw))
            return true;
    return false;
}

std::unique_ptr<AstNode> makeNode(AstKind kind, std::size_t position) {
    auto n = std::make_unique<AstNode>();
    n->kind = kind;
    n->position = position;
    return n;
}

// Digits without a point become an integer if they fit in 64 bits, otherwise a double:
// 9223372036854775807 stays an integer, 9223372036854775808 does not.
Value numberLiteral(const std::string& digits) {
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (digits.find('.') == std::string::npos) {
        std::int64_t whole = 0;
        const auto res = std::from_chars(first, last, whole);
        if (res.ec == std::errc{} && res.ptr == last)
            return Value(whole);
    }
    double real = 0.0;
    std::from_chars(first, last, real); // the lexer let only digits and one '.' through
    return Value(real);
}

// Holds all the tokens from the start and moves pos_ forward only, looking at most one token
// beyond the current one.
class Parser {
public:
    Parser(std::string_view text, const std::vector<FieldDef>& fields)
        : tokens_(tokenizeFilter(text)), fields_(fields) {}

    std::unique_ptr<AstNode> run() {
        // Nothing but blanks: there is no tree, which the caller takes as a filter that matches
        // every row.
        if (peek().kind == TokenKind::End)
            return nullptr;
        auto root = parseOr();
        // A complete expression with something after it, such as "A = 1 B", stops here at B.
        if (peek().kind != TokenKind::End)
            fail(peek(), "um operador");
        return root;
    }

private:
    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        // Created before the recursion it guards, so the limit applies before the stack grows
        // further. If the constructor throws, the destructor does not run and depth_ stays raised,
        // which does not matter as the exception also ends the parse.
        Nesting(Parser& parser, std::size_t position) : parser_(parser) {
            if (++parser_.depth_ > kMaxFilterNesting)
                tooDeep(position);
        }
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    [[noreturn]] static void tooDeep(std::size_t position) {
        throw FilterSyntaxError("Expressão de filtro: mais de " + std::to_string(kMaxFilterNesting) +
                                    " níveis de parênteses na posição " + std::to_string(position),
                                position, "no máximo " + std::to_string(kMaxFilterNesting) + " níveis de parênteses");
    }

    // A fault the lexer has described itself, such as a missing closing quote, keeps its own
    // wording; otherwise the parser's expectation is reported at that token.
    [[noreturn]] static void fail(const Token& at, std::string expected) {
        if (at.kind == TokenKind::Invalid && !at.expected.empty())
            throw FilterSyntaxError(at.position, at.expected);
        throw FilterSyntaxError(at.position, std::move(expected));
    }

    // Clamped to the last token, which is End, so looking past the end sees End again.
    const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    // Does not step past the final End. The reference stays valid after later calls, since tokens_
    // does not change once built; parsePrimary() and function() rely on that.
    const Token& take() {
        const Token& t = tokens_[pos_];
        if (pos_ + 1 < tokens_.size())
            ++pos_;
        return t;
    }
    bool atKeyword(std::string_view keyword, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Word && equalsIgnoringAsciiCase(t.text, keyword);
    }

    // Sets the node's height from its children and refuses trees taller than the limit.
    static std::unique_ptr<AstNode> finish(std::unique_ptr<AstNode> n) {
        // A leaf has height 1 by default. Nesting alone is not enough, because "1 + 2 + 3" opens
        // no nested level yet gives a tree of height 3, and a long sum would make the compiler's
        // recursion just as deep.
        std::size_t tallest = 0;
        for (const auto& c : n->children)
            tallest = std::max(tallest, c->height);
        n->height = tallest + 1;
        if (n->height > kMaxFilterNesting)
            tooDeep(n->position);
        return n;
    }

    // The node starts where its left operand does, read before that operand is moved away. The
    // caller sets the operator and calls finish().
    static std::unique_ptr<AstNode> binary(AstKind kind, std::unique_ptr<AstNode> left, std::unique_ptr<AstNode> right) {
        auto n = makeNode(kind, left->position);
        n->children.push_back(std::move(left));
        n->children.push_back(std::move(right));
        return n;
    }

    // AND and OR chains become one node with many children, so that a long
    // generated list of alternatives stays flat.
    template <typename Next> std::unique_ptr<AstNode> chain(AstKind kind, std::string_view keyword, Next next) {
        // A single operand is returned as it is, with no node around it. "A OR B OR C" gives one
        // Or node with three children instead of two nested ones.
        auto first = (this->*next)();
        if (!atKeyword(keyword))
            return first;
        auto n = makeNode(kind, first->position);
        n->children.push_back(std::move(first));
        while (atKeyword(keyword)) {
            take();
            n->children.push_back((this->*next)());
        }
        return finish(std::move(n));
    }

    // AND is read inside OR and so binds tighter: "A OR B AND C" is A OR (B AND C).
    std::unique_ptr<AstNode> parseOr() { return chain(AstKind::Or, "OR", &Parser::parseAnd); }
    std::unique_ptr<AstNode> parseAnd() { return chain(AstKind::And, "AND", &Parser::parseNot); }

    // NOT takes in a whole comparison but stops at AND: "NOT A = 1 AND B = 2" is (NOT A = 1) AND B
    // = 2. It calls itself for repeated NOTs, hence the nesting guard.
    std::unique_ptr<AstNode> parseNot() {
        if (!atKeyword("NOT"))
            return parsePredicate();
        const std::size_t at = take().position;
        Nesting nesting(*this, at);
        auto n = makeNode(AstKind::Not, at);
        n->children.push_back(parseNot());
        return finish(std::move(n));
    }

    // Writes `op` only when it returns true.
    static bool compareOperator(TokenKind kind, CompareOp& op) {
        switch (kind) {
        case TokenKind::Equal: op = CompareOp::Equal; return true;
        case TokenKind::NotEqual: op = CompareOp::NotEqual; return true;
        case TokenKind::Less: op = CompareOp::Less; return true;
        case TokenKind::LessOrEqual: op = CompareOp::LessOrEqual; return true;
        case TokenKind::Greater: op = CompareOp::Greater; return true;
        case TokenKind::GreaterOrEqual: op = CompareOp::GreaterOrEqual; return true;
        default: return false;
        }
    }

    // Reads one operand and at most one test on it, so in "A = B = C" the second '=' is left over
    // and refused by the caller. With no test the operand itself is returned, as for a Boolean
    // field or a condition in parentheses.
    std::unique_ptr<AstNode> parsePredicate() {
        auto left = parseSum();
        CompareOp op;
        if (compareOperator(peek().kind, op)) {
            take();
            auto n = binary(AstKind::Compare, std::move(left), parseSum());
            n->compare = op;
            return finish(std::move(n));
        }
        if (atKeyword("IS")) {
            take();
            auto n = makeNode(AstKind::IsNull, left->position);
            if (atKeyword("NOT")) {
                take();
                n->negated = true;
            }
            if (!atKeyword("NULL"))
                fail(peek(), "NULL");
            take();
            n->children.push_back(std::move(left));
            return finish(std::move(n));
        }
        bool negated = false;
        // A NOT after an operand can only belong to LIKE or IN; the prefix form has been dealt
        // with in parseNot().
        if (atKeyword("NOT")) {
            take();
            if (!atKeyword("LIKE") && !atKeyword("IN"))
                fail(peek(), "LIKE ou IN");
            negated = true;
        }
        if (atKeyword("LIKE")) {
            take();
            auto n = binary(AstKind::Like, std::move(left), parseSum());
            n->negated = negated;
            return finish(std::move(n));
        }
        if (atKeyword("IN")) {
            take();
            auto n = makeNode(AstKind::In, left->position);
            n->negated = negated;
            n->children.push_back(std::move(left));
            if (peek().kind != TokenKind::LeftParen)
                fail(peek(), "'('");
            take();
            for (;;) {
                // Read before looking for ')', so an empty list is refused with "um operando".
                // Items may be whole sums, not just literals.
                n->children.push_back(parseSum());
                if (peek().kind == TokenKind::Comma) {
                    take();
                    continue;
                }
                if (peek().kind != TokenKind::RightParen)
                    fail(peek(), "',' ou ')'");
                take();
                break;
            }
            return finish(std::move(n));
        }
        return left;
    }

    // Folds to the left: "A - B - C" becomes (A - B) - C, with the tree so far as the left operand
    // each time. finish() runs at each step, so a sum that is too long stops as soon as it passes
    // the limit.
    template <typename Next, typename Pick>
    std::unique_ptr<AstNode> arithmetic(Next next, Pick pick) {
        auto left = (this->*next)();
        ArithmeticOp op;
        while (pick(peek().kind, op)) {
            take();
            auto n = binary(AstKind::Arithmetic, std::move(left), (this->*next)());
            n->arithmetic = op;
            left = finish(std::move(n));
        }
        return left;
    }

    std::unique_ptr<AstNode> parseSum() {
        return arithmetic(&Parser::parseProduct, [](TokenKind k, ArithmeticOp& op) {
            // `op` is set even for a token that is not an operator; the caller uses it only when
            // the result is true.
            op = k == TokenKind::Plus ? ArithmeticOp::Add : ArithmeticOp::Subtract;
            return k == TokenKind::Plus || k == TokenKind::Minus;
        });
    }

    std::unique_ptr<AstNode> parseProduct() {
        return arithmetic(&Parser::parseUnary, [](TokenKind k, ArithmeticOp& op) {
            op = k == TokenKind::Star ? ArithmeticOp::Multiply : ArithmeticOp::Divide;
            return k == TokenKind::Star || k == TokenKind::Slash;
        });
    }

    // Binds tighter than '*' and '/'. Repeated signs recurse, so they count as nesting, and on
    // literals they cancel out: "- -5" is the literal 5.
    std::unique_ptr<AstNode> parseUnary() {
        if (peek().kind != TokenKind::Minus)
            return parsePrimary();
        const std::size_t at = take().position;
        Nesting nesting(*this, at);
        auto operand = parseUnary();
        // A signed number is a literal, so that "VALOR < -10.5" compares a
        // column with a constant and takes the fast path.
        if (operand->kind == AstKind::Literal && operand->literal.isInteger() &&
            operand->literal.asInt64() != std::numeric_limits<std::int64_t>::min()) {
            // The condition leaves out the smallest integer, whose negation would overflow. The
            // digits are read before the sign, so -9223372036854775808 comes through the double
            // branch below.
            operand->literal = Value(-operand->literal.asInt64());
            // The literal now starts at its sign, so an error about it points there.
            operand->position = at;
            return operand;
        }
        if (operand->kind == AstKind::Literal && operand->literal.isDouble()) {
            operand->literal = Value(-operand->literal.asDouble());
            operand->position = at;
            return operand;
        }
        // Anything that is not a numeric literal keeps its sign as a node: a field, a function, a
        // sum in parentheses, and also a text or NULL.
        auto n = makeNode(AstKind::Negate, at);
        n->children.push_back(std::move(operand));
        return finish(std::move(n));
    }

    std::unique_ptr<AstNode> literal(std::size_t at, Value v) {
        auto n = makeNode(AstKind::Literal, at);
        n->literal = std::move(v);
        return n;
    }

    std::unique_ptr<AstNode> parsePrimary() {
        const Token& t = peek();
        switch (t.kind) {
        case TokenKind::Number: take(); return literal(t.position, numberLiteral(t.text));
        case TokenKind::Text: take(); return literal(t.position, Value(t.text));
        case TokenKind::QuotedName: take(); return field(t);
        case TokenKind::LeftParen: {
            take();
            Nesting nesting(*this, t.position);
            // Starts again at the loosest level, so parentheses may hold a condition or a value.
            // They leave no node in the tree; only the nesting count notices them.
            auto inner = parseOr();
            if (peek().kind != TokenKind::RightParen)
                fail(peek(), "')'");
            take();
            return inner;
        }
        case TokenKind::Word: break;
        default: fail(t, "um operando");
        }
        if (atKeyword("NULL")) {
            take();
            return literal(t.position, Value());
        }
        if (atKeyword("TRUE") || atKeyword("FALSE")) {
            take();
            return literal(t.position, Value(equalsIgnoringAsciiCase(t.text, "TRUE")));
        }
        // Catches a keyword where an operand belongs, as in "A = AND", before it is looked up as a
        // field.
        if (isReserved(t.text))
            fail(t, "um operando");
        // A word is a function only with '(' right after it, so a field called YEAR can still be
        // used as a bare name.
        if (peek(1).kind == TokenKind::LeftParen)
            return function();
        take();
        return field(t);
    }

    std::unique_ptr<AstNode> field(const Token& name) {
        // An exact match wins over the looser one made by compareText: with fields Nome and NOME,
        // the text NOME finds the second. If only the looser search succeeds, the first field in
        // list order is taken.
        const auto exact = std::find_if(fields_.begin(), fields_.end(), [&](const FieldDef& f) { return f.name == name.text; });
        auto found = exact;
        if (found == fields_.end())
            found = std::find_if(fields_.begin(), fields_.end(),
                                 [&](const FieldDef& f) { return compareText(f.name, name.text, true) == 0; });
        if (found == fields_.end())
            throw FilterSyntaxError("Campo '" + name.text + "' não encontrado", name.position, "um nome de campo");
        auto n = makeNode(AstKind::Field, name.position);
        // The position in the list, not the name, is what the tree keeps; the compiler must
        // therefore get the same list.
        n->field = static_cast<std::size_t>(found - fields_.begin());
        return n;
    }

    std::unique_ptr<AstNode> function() {
        const Token& name = take();
        const auto info = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                       [&](const FunctionInfo& f) { return equalsIgnoringAsciiCase(f.name, name.text); });
        if (info == std::end(kFunctions))
            throw FilterSyntaxError("Expressão de filtro: função desconhecida '" + name.text + "' na posição " +
                                        std::to_string(name.position),
                                    name.position, "um nome de função");
        Nesting nesting(*this, name.position);
        // The caller has already seen the parenthesis with peek(1), so it is taken unchecked.
        take(); // '('
        auto n = makeNode(AstKind::Function, name.position);
        n->function = info->id;
        // For SUBSTRING, with 2 to 3 arguments, a comma is required after the first, a comma or
        // ')' may follow the second, and only ')' the third.
        for (;;) {
            n->children.push_back(parseSum());
            const std::size_t count = n->children.size();
            if (count < info->maxArgs && peek().kind == TokenKind::Comma) {
                take();
                continue;
            }
            if (count >= info->minArgs && peek().kind == TokenKind::RightParen) {
                take();
                break;
            }
            // Names just what would have been accepted at this count: UPPER(A, 2) stops at the
            // comma asking for ')'.
            fail(peek(), count < info->minArgs ? "','" : count < info->maxArgs ? "',' ou ')'" : "')'");
        }
        return finish(std::move(n));
    }

    std::vector<Token> tokens_;
    const std::vector<FieldDef>& fields_;
    std::size_t pos_ = 0;
    // The number of Nesting objects alive: open parentheses, function calls, NOTs and minus signs
    // around the current token.
    std::size_t depth_ = 0;
};

} // namespace

std::unique_ptr<AstNode> parseFilter(std::string_view text, const std::vector<FieldDef>& fields) {
    return Parser(text, fields).run();
}

} // namespace kestros::filter
