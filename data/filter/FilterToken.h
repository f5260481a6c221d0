#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestros::filter {

enum class TokenKind : std::uint8_t {
    End,
    Word,       // a bare name or keyword: letters (accented too), digits and '_'
    QuotedName, // [a name] or "a name"
    Text,       // 'a text', its '' already read as '
    Number,     // digits with an optional fraction
    LeftParen,
    RightParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Invalid, // a character no token starts with, or an unterminated quote
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::size_t position = 0; // byte offset in the filter text
    std::string text;         // the name, the text's contents or the number's digits
    std::string expected;     // for Invalid tokens that know what should have come
};

} // namespace kestros::filter
