#pragma once

#include "reports/model/ReportErrors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::reports {

enum class Variable : std::uint8_t { Date, Time, PageNumber, TotalPages };

// One piece of a text object's text: literal text, a field [ALIAS."FIELD"]
// (quotes optional around either name), or a variable [Date], [Time], [Page#],
// [TotalPages#] (also written [<Date>]…, and Page, TotalPages without "#").
struct TextPart {
    enum class Kind : std::uint8_t { Literal, Field, Variable };
    Kind kind = Kind::Literal;
    std::string literal;
    std::string alias;
    std::string field;
    Variable variable = Variable::Date;
    friend bool operator==(const TextPart&, const TextPart&) = default;
};

// A text that cannot be split into parts; position counts bytes from 0.
class TextSyntaxError : public ReportError {
public:
    TextSyntaxError(std::size_t position, const std::string& message)
        : ReportError(message), position_(position) {}
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

// Splits a text into its parts. "[[" is a literal "[", a "]" outside brackets
// is literal; throws TextSyntaxError for a bracket left open, an empty one, or
// one whose content is neither a field nor a known variable.
std::vector<TextPart> parseText(std::string_view text);

// The text that prints `literal` unchanged, brackets and all: for texts set
// from values such as a payee's name.
std::string escapeLiteral(std::string_view literal);

} // namespace kestros::reports
