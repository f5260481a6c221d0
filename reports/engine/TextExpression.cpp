/*
 * Splits a text into literal, field and variable parts in one pass from left to right. parseText
 * copies what stands before each "[", finds the "]" that closes it and hands the content to
 * partOf, which tries the variable names first and a field second, and throws when neither fits.
 * escapeLiteral works the other way: what it returns parses back to the literal it was given.
 */
#include "reports/engine/TextExpression.h"

#include "data/table/Blanks.h"
#include "reports/data/NameMatch.h"

#include <array>
#include <optional>
#include <utility>

namespace kestros::reports {
namespace {

std::optional<Variable> variableNamed(std::string_view name) {
    // The angle brackets are optional and blanks inside them are dropped, so "< Date >" and "Date"
    // name the same variable.
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>')
        name = trimBlanks(name.substr(1, name.size() - 2));
    static constexpr std::array<std::pair<std::string_view, Variable>, 6> kNames{{
        {"Date", Variable::Date},
        {"Time", Variable::Time},
        {"Page#", Variable::PageNumber},
        {"Page", Variable::PageNumber},
        {"TotalPages#", Variable::TotalPages},
        {"TotalPages", Variable::TotalPages},
    }};
    for (const auto& [n, v] : kNames)
        if (sameName(n, name))
            return v;
    return std::nullopt;
}

// A name, either in double quotes or bare up to the dot; `at` moves past it.
std::optional<std::string> readName(std::string_view s, std::size_t& at, bool untilDot) {
    if (at < s.size() && s[at] == '"') {
        // Between quotes the name is kept as written, dots and blanks included; an empty pair of
        // quotes is no name.
        const std::size_t close = s.find('"', at + 1);
        if (close == std::string_view::npos || close == at + 1)
            return std::nullopt;
        std::string name(s.substr(at + 1, close - at - 1));
        at = close + 1;
        return name;
    }
    // A bare alias ends at the first dot and a bare field takes all the rest: A.B.C is alias A,
    // field "B.C".
    const std::size_t end = untilDot ? s.find('.', at) : s.size();
    if (end == std::string_view::npos || end == at)
        return std::nullopt;
    std::string name(trimBlanks(s.substr(at, end - at)));
    at = end;
    return name.empty() ? std::nullopt : std::optional<std::string>(std::move(name));
}

std::optional<TextPart> fieldOf(std::string_view expr) {
    std::size_t at = 0;
    auto alias = readName(expr, at, true);
    if (!alias || at >= expr.size() || expr[at] != '.')
        return std::nullopt;
    ++at;
    auto field = readName(expr, at, false);
    // After a quoted field nothing may follow, so A."B"x is refused instead of losing the x.
    if (!field || at != expr.size())
        return std::nullopt;
    TextPart p;
    p.kind = TextPart::Kind::Field;
    p.alias = std::move(*alias);
    p.field = std::move(*field);
    return p;
}

TextPart partOf(std::string_view expr, std::size_t position) {
    const std::string_view e = trimBlanks(expr);
    if (e.empty())
        throw TextSyntaxError(position, "há colchetes vazios");
    if (const auto v = variableNamed(e)) {
        TextPart p;
        p.kind = TextPart::Kind::Variable;
        p.variable = *v;
        return p;
    }
    if (auto f = fieldOf(e))
        return std::move(*f);
    throw TextSyntaxError(position, "a expressão [" + std::string(e) + "] não é um campo nem uma variável conhecida");
}

// The "]" that closes the bracket opened before `at`; a "]" inside quotes does not.
std::size_t closingBracket(std::string_view text, std::size_t at) {
    // A quote left open hides the brackets after it, so [A."B] alone runs to the end and is
    // reported as not closed.
    bool quoted = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '"')
            quoted = !quoted;
        else if (text[at] == ']' && !quoted)
            return at;
    }
    return std::string_view::npos;
}

void addLiteral(std::vector<TextPart>& parts, std::string_view s) {
    if (s.empty())
        return;
    // Neighbouring literals join one part: "a[[b" arrives in three pieces and leaves as the single
    // literal "a[b".
    if (parts.empty() || parts.back().kind != TextPart::Kind::Literal)
        parts.push_back(TextPart{});
    parts.back().literal.append(s);
}

} // namespace

std::vector<TextPart> parseText(std::string_view text) {
    std::vector<TextPart> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('[', at);
        if (open == std::string_view::npos) {
            addLiteral(parts, text.substr(at));
            break;
        }
        addLiteral(parts, text.substr(at, open - at));
        // Must come before the search for a closing bracket: "[[A]" is the literal "[A]", not a
        // field.
        if (open + 1 < text.size() && text[open + 1] == '[') {
            addLiteral(parts, "[");
            at = open + 2;
            continue;
        }
        const std::size_t close = closingBracket(text, open + 1);
        if (close == std::string_view::npos)
            throw TextSyntaxError(open, "um colchete aberto não foi fechado");
        // Errors carry the position of the "[" in the whole text, not one inside the expression.
        parts.push_back(partOf(text.substr(open + 1, close - open - 1), open));
        at = close + 1;
    }
    return parts;
}

std::string escapeLiteral(std::string_view literal) {
    std::string out;
    out.reserve(literal.size());
    for (const char c : literal) {
        out.push_back(c);
        // Only "[" needs doubling; parseText takes a "]" outside brackets as it stands.
        if (c == '[')
            out.push_back('[');
    }
    return out;
}

} // namespace kestros::reports
