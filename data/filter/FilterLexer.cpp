/*
 * Splits the filter text into tokens in one pass with a single cursor, i_. run() skips blanks and
 * asks next() for a token until the text ends or a fault turns up; next() picks the kind of token
 * from the first character and leaves i_ just past what it read. Faults are not thrown but
 * returned as tokens, and the list still closes with an End token. Keywords come out as plain
 * words, for the parser to tell apart.
 */
#include "data/filter/FilterLexer.h"

namespace kestros::filter {
namespace {

// Bytes of multi-byte UTF-8 characters count as letters, so that a bare name
// with an accent reads as one name (and is reported whole when unknown).
bool isWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isWordStart(c) || isDigit(c); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Lexer {
public:
    explicit Lexer(std::string_view text) : s_(text) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            while (i_ < s_.size() && isBlank(s_[i_]))
                ++i_;
            Token t = next();
            const bool last = t.kind == TokenKind::End || t.kind == TokenKind::Invalid;
            out.push_back(std::move(t));
            if (last)
                break;
        }
        // The parser stops its lookahead on the last token, so that must be End even after a
        // fault.
        if (out.back().kind == TokenKind::Invalid)
            out.push_back(Token{TokenKind::End, s_.size(), {}, {}});
        return out;
    }

private:
    Token make(TokenKind kind, std::size_t start, std::string text = {}) {
        return Token{kind, start, std::move(text), {}};
    }

    // With an empty `expected` the parser reports what it was itself looking for; otherwise this
    // wording wins.
    Token invalid(std::size_t position, std::string expected = {}) {
        return Token{TokenKind::Invalid, position, {}, std::move(expected)};
    }

    // Reads up to the closing quote; a doubled quote stands for one when `doubled`.
    Token quoted(TokenKind kind, char close, bool doubled, const char* expected) {
        // The token starts at the opening quote, and the cursor moves past it.
        const std::size_t start = i_++;
        std::string text;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c != close) {
                text.push_back(c);
            } else if (doubled && i_ < s_.size() && s_[i_] == close) {
                // Two closing quotes in a row give one and the text goes on: 'a''b' reads as a'b.
                text.push_back(close);
                ++i_;
            } else {
                return make(kind, start, std::move(text));
            }
        }
        // Reported at the end of the text, where the closing quote was expected, and not at the
        // opening one.
        return invalid(s_.size(), expected);
    }

    // Takes digits with an optional fraction, and may start at the point: .5 is a number. There is
    // no sign or exponent, so 1e5 gives the number 1 and the word e5.
    Token number() {
        const std::size_t start = i_;
        while (i_ < s_.size() && isDigit(s_[i_]))
            ++i_;
        // The point is taken only with a digit after it; in "12." the number is 12 and the point
        // is then an invalid token.
        if (i_ + 1 < s_.size() && s_[i_] == '.' && isDigit(s_[i_ + 1])) {
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        }
        return make(TokenKind::Number, start, std::string(s_.substr(start, i_ - start)));
    }

    Token next() {
        const std::size_t start = i_;
        if (i_ >= s_.size())
            return make(TokenKind::End, start);
        const char c = s_[i_];
        if (isWordStart(c)) {
            while (i_ < s_.size() && isWordChar(s_[i_]))
                ++i_;
            return make(TokenKind::Word, start, std::string(s_.substr(start, i_ - start)));
        }
        if (isDigit(c))
            return number();
        if (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))
            return number();
        switch (c) {
        case '\'': return quoted(TokenKind::Text, '\'', true, "a aspa de fechamento");
        case '"': return quoted(TokenKind::QuotedName, '"', true, "a aspa de fechamento");
        // Brackets have no doubling, so a name holding ']' has to be written in double quotes.
        case '[': return quoted(TokenKind::QuotedName, ']', false, "']'");
        case '(': return single(TokenKind::LeftParen);
        case ')': return single(TokenKind::RightParen);
        case ',': return single(TokenKind::Comma);
        case '+': return single(TokenKind::Plus);
        case '-': return single(TokenKind::Minus);
        case '*': return single(TokenKind::Star);
        case '/': return single(TokenKind::Slash);
        case '=': return single(TokenKind::Equal);
        case '<':
            // The two-character operators are tried first, or "<=" would come out as '<' and '='.
            if (follows('>'))
                return pair(TokenKind::NotEqual);
            if (follows('='))
                return pair(TokenKind::LessOrEqual);
            return single(TokenKind::Less);
        case '>':
            if (follows('='))
                return pair(TokenKind::GreaterOrEqual);
            return single(TokenKind::Greater);
        case '!':
            if (follows('='))
                return pair(TokenKind::NotEqual);
            return invalid(start);
        default: return invalid(start);
        }
    }

    bool follows(char c) const { return i_ + 1 < s_.size() && s_[i_ + 1] == c; }
    // The post-increment passes the old position as the start and steps past the character.
    Token single(TokenKind kind) { return make(kind, i_++); }
    Token pair(TokenKind kind) {
        const std::size_t start = i_;
        i_ += 2;
        return make(kind, start);
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

} // namespace

std::vector<Token> tokenizeFilter(std::string_view text) { return Lexer(text).run(); }

} // namespace kestros::filter
