/*
 * Compiles an object's text into pieces once, so that writing it for a row or page needs no
 * parsing or name lookup. The constructor parses the text and has compilePiece() bind each part to
 * a literal, a page variable or a source field; append() then writes the pieces in order.
 * singleValue() instead hands out the typed value when the object is nothing but one field.
 */
#include "reports/engine/CompiledText.h"

#include "reports/model/ReportErrors.h"
#include "reports/pages/PageContent.h"

namespace kestros::reports {

CompiledText::CompiledText(const TextObject& object, const TextScope& scope) {
    std::vector<TextPart> parts;
    try {
        parts = parseText(object.text);
    } catch (const TextSyntaxError& e) {
        // The parser's position counts from 0, the message from 1.
        throw ExpressionError(object.name, "O texto do objeto " + object.name + " não pôde ser lido: " + e.what() +
                                               " (posição " + std::to_string(e.position() + 1) + ").");
    }
    for (const TextPart& part : parts) {
        Piece piece = compilePiece(part, object, scope);
        // Neighbouring literals are joined. A date variable between two literals has already
        // become a literal itself, so three parts end as one piece and the text counts as
        // constant.
        if (piece.kind == TextPart::Kind::Literal && !pieces_.empty() &&
            pieces_.back().kind == TextPart::Kind::Literal) {
            pieces_.back().literal += piece.literal;
            continue;
        }
        constant_ = constant_ && piece.kind == TextPart::Kind::Literal;
        pieces_.push_back(std::move(piece));
    }
}

CompiledText::Piece CompiledText::compilePiece(const TextPart& part, const TextObject& object,
                                               const TextScope& scope) const {
    Piece piece;
    piece.kind = part.kind;
    if (part.kind == TextPart::Kind::Literal) {
        piece.literal = part.literal;
        return piece;
    }
    if (part.kind == TextPart::Kind::Variable) {
        // Date and time are fixed for the whole report, so they become literals here; page numbers
        // remain variables until the text is written.
        if (part.variable == Variable::Date || part.variable == Variable::Time) {
            piece.kind = TextPart::Kind::Literal;
            piece.literal = part.variable == Variable::Date ? scope.date : scope.time;
        }
        piece.variable = part.variable;
        return piece;
    }
    const ReportDataSource* source = scope.sources.find(part.alias);
    if (!source)
        throw ExpressionError(object.name, "O objeto " + object.name + " usa a fonte de dados \"" + part.alias +
                                               "\", que o relatório não tem.");
    const auto field = source->findField(part.field);
    if (!field)
        throw ExpressionError(object.name, "O objeto " + object.name + " usa o campo \"" + part.field +
                                               "\", que a fonte de dados \"" + part.alias + "\" não tem.");
    piece.source = source;
    piece.field = *field;
    // Compares the source objects, not the aliases, so a second alias for the master band's source
    // follows its rows too. Without a master band rowSource is null and no piece follows.
    piece.followsRow = source == scope.rowSource;
    piece.writer.emplace(object.format, source->field(*field).displayFormat, scope.workstation);
    return piece;
}

CellValue CompiledText::cellOf(const Piece& piece, std::uint32_t row) const {
    // For row 7 a field of the master source reads row 7, while a field of another source reads
    // its first row. Outside a data row, or in an empty source, the cell is NULL.
    const std::uint32_t at = piece.followsRow ? row : 0;
    if (at == kNoRow || at >= piece.source->rowCount())
        return {};
    return piece.source->cell(at, piece.field);
}

void CompiledText::append(std::string& out, const TextContext& context) const {
    for (const Piece& p : pieces_) {
        switch (p.kind) {
        case TextPart::Kind::Literal:
            out += p.literal;
            break;
        case TextPart::Kind::Variable:
            // Date and Time never get here, having become literals in compilePiece().
            out += std::to_string(p.variable == Variable::PageNumber ? context.pageNumber : context.totalPages);
            break;
        case TextPart::Kind::Field:
            p.writer->append(out, cellOf(p, context.row));
            break;
        }
    }
}

std::optional<ItemValue> CompiledText::singleValue(std::uint32_t row) const {
    // A text such as a caption followed by a field has two pieces and so gives no single value.
    if (pieces_.size() != 1 || pieces_.front().kind != TextPart::Kind::Field)
        return std::nullopt;
    const Piece& p = pieces_.front();
    const CellValue v = cellOf(p, row);
    // NULL and text cells have no typed value to offer; only booleans, numbers, dates and times go
    // on.
    if (v.kind == CellKind::Null || v.kind == CellKind::Text)
        return std::nullopt;
    return ItemValue{v, p.writer->effectiveFormat()};
}

} // namespace kestros::reports
