/*
 * Writes a statement's parameter values into its text by cutting it into pieces and splicing
 * literals in where placeholders stand. inlineParams drives the work: it keeps quoted stretches
 * apart, normalises the rest, forms one literal per parameter, then runs replaceWholeWord once per
 * parameter over the same piece list. The literal flag on a piece keeps quoted text and inserted
 * values out of later searches. List order matters, because a placeholder filled by an earlier
 * parameter is gone when a later one of the same name is tried.
 */
#include "data/tavik/ParamInlining.h"

#include "data/sql/SqlLiterals.h"
#include "data/table/Errors.h"

#include <vector>

namespace kestros::remote {
namespace {

// Has to run before the value is read, so that a NULL ends in an error naming the parameter;
// `what` only goes into the message.
void requireValue(const Param& p, const char* what) {
    if (p.isNull())
        throw ConversionError("Não foi possível converter o valor nulo do parâmetro " + p.name() + " para o tipo (" +
                              std::string(what) + ")");
}

bool equalsIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    // This bound lets the loop index `text` without a check of its own: a 5-character word at
    // position 8 of a 12-character text would need 13 characters, so it cannot match.
    if (at + word.size() > text.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        auto a = static_cast<unsigned char>(text[at + i]);
        auto b = static_cast<unsigned char>(word[i]);
        // Only A to Z are folded. Other bytes, those of accented letters among them, must be
        // identical to match.
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

// The statement as stretches of its own unquoted text, its quoted stretches
// and inserted literals; only the first kind is searched. A neighbour across a stretch boundary still counts for
// the whole-word test, since the server sees one text.
struct Piece {
    std::string text;
    bool literal;
};

// Looks left of `pos`, going back over empty pieces, which arise when a placeholder opens its
// piece. `exists` turns false only at the very start of the statement, and the caller accepts that
// as a word boundary.
char charBefore(const std::vector<Piece>& pieces, std::size_t piece, std::size_t pos, bool& exists) {
    if (pos > 0) {
        exists = true;
        return pieces[piece].text[pos - 1];
    }
    // The test reads p before lowering it, so the body sees piece - 1 down to 0 and an unsigned
    // index never wraps inside it.
    for (std::size_t p = piece; p-- > 0;)
        if (!pieces[p].text.empty()) {
            exists = true;
            return pieces[p].text.back();
        }
    exists = false;
    return 0;
}

// `pos` is the position just past the word. It may equal the piece's length, and then the first
// character of the next non-empty piece decides.
char charAfter(const std::vector<Piece>& pieces, std::size_t piece, std::size_t pos, bool& exists) {
    if (pos < pieces[piece].text.size()) {
        exists = true;
        return pieces[piece].text[pos];
    }
    for (std::size_t p = piece + 1; p < pieces.size(); ++p)
        if (!pieces[p].text.empty()) {
            exists = true;
            return pieces[p].text.front();
        }
    exists = false;
    return 0;
}

void replaceWholeWord(std::vector<Piece>& pieces, std::string_view word, const std::string& literal) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].literal)
            continue;
        std::size_t pos = 0;
        while (pos < pieces[i].text.size()) {
            const std::string& text = pieces[i].text;
            if (!equalsIgnoringCase(text, pos, word)) {
                ++pos;
                continue;
            }
            bool hasBefore = false, hasAfter = false;
            const char before = charBefore(pieces, i, pos, hasBefore);
            const char after = charAfter(pieces, i, pos + word.size(), hasAfter);
            // Both neighbours must be delimiters or absent. For the word ":ID", the text ":IDADE"
            // is passed over because 'A' follows, so a short name cannot eat the front of a longer
            // one.
            if ((hasBefore && !isWordDelimiter(before)) || (hasAfter && !isWordDelimiter(after))) {
                ++pos;
                continue;
            }
            // The tail has to be copied before the resize cuts it off. After the inserts `text`
            // may dangle, since the vector can reallocate, so it is bound afresh on each turn of
            // the loop.
            Piece rest{text.substr(pos + word.size()), false};
            pieces[i].text.resize(pos);
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, Piece{literal, true});
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 2, std::move(rest));
            // Moves on to the tail just inserted. With literal 7, "x = :ID and" becomes "x = ",
            // "7" and " and", and the search resumes at the start of " and".
            i += 2;
            pos = 0;
        }
    }
}

} // namespace

bool isWordDelimiter(char c) {
    switch (c) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '!':
    case '(':
    case ')':
    case ',':
    case '.':
    case '?':
        return true;
    default:
        return false;
    }
}

std::string paramLiteral(const Param& p) {
    const Value& v = p.value();
    switch (p.dataType()) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::Word:
    case DataType::LargeInt:
        // Written as the number read back, so a text value can never carry SQL in.
        return v.isNull() ? std::string() : std::to_string(v.asInt64());
    case DataType::Bytes:
    case DataType::VarBytes:
        return v.isNull() ? std::string() : sql::bytesLiteral(v.asString());
    case DataType::Float:
    case DataType::Currency:
        requireValue(p, "Double");
        return sql::decimalPoint(v.asDouble());
    case DataType::Date:
    case DataType::DateTime:
    case DataType::TimeStamp:
        requireValue(p, "Date");
        return sql::dateLiteral(v.asDateTime());
    case DataType::Time:
        requireValue(p, "Date");
        return sql::timeLiteral(v.asDateTime());
    default:
        return sql::quoted(v.isNull() ? std::string() : v.asString());
    }
}

std::string inlineParams(std::string_view statement, const ParamList& params) {
    // Quoted stretches (a value the caller wrote in as a literal, a quoted
    // name) go to the server exactly as they are: neither the blanks put in
    // for line breaks, nor the spacing of "=:", nor any placeholder's value may
    // change what a user typed into a literal.
    std::vector<Piece> pieces;
    for (const TextStretch& stretch : splitQuotedStretches(statement)) {
        if (stretch.quoted) {
            pieces.push_back(Piece{std::string(stretch.text), true});
            continue;
        }
        std::string text;
        text.reserve(stretch.text.size() + 4);
        // CR and LF each become a blank, so a CRLF gives two. The blank after '=' is needed
        // because '=' is no word delimiter: in "ID=:ID" the placeholder would otherwise fail the
        // whole-word test. The colon itself is copied on the next turn.
        for (std::size_t i = 0; i < stretch.text.size(); ++i) {
            const char c = stretch.text[i];
            if (c == '\r' || c == '\n')
                text += ' ';
            else if (c == '=' && i + 1 < stretch.text.size() && stretch.text[i + 1] == ':')
                text += "= ";
            else
                text += c;
        }
        pieces.push_back(Piece{std::move(text), false});
    }

    std::vector<std::string> literals;
    literals.reserve(params.count());
    for (const Param& p : params)
        literals.push_back(paramLiteral(p));

    // Literals were stored in list order, so this counter pairs each parameter with its own.
    std::size_t index = 0;
    for (const Param& p : params)
        replaceWholeWord(pieces, ":" + p.name(), literals[index++]);

    std::string out;
    for (const Piece& piece : pieces)
        out += piece.text;
    return out;
}

} // namespace kestros::remote
