#pragma once

#include "reports/data/DataSources.h"
#include "reports/engine/TextExpression.h"
#include "reports/engine/ValueWriter.h"
#include "reports/model/TextObject.h"
#include "reports/pages/TextSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros::reports {

// What a text object's expressions may refer to while it is compiled.
struct TextScope {
    const DataSources& sources;
    const ReportDataSource* rowSource; // the master data band's source: its fields read the band's row
    std::shared_ptr<const WorkstationPatterns> workstation;
    std::string date; // [Date] and [Time], fixed when preparation starts
    std::string time;
};

// A text object's text, compiled once when the report is prepared: literal
// pieces, fields bound to their source and column with their value writer, and
// page numbers. The date and time are folded into the literals.
class CompiledText {
public:
    // Throws ExpressionError naming the object for a text it cannot read or a
    // field or alias that does not exist.
    CompiledText(const TextObject& object, const TextScope& scope);

    void append(std::string& out, const TextContext& context) const;
    bool isConstant() const { return constant_; }
    // The typed value when the text is exactly one field, for spreadsheets.
    std::optional<ItemValue> singleValue(std::uint32_t row) const;

private:
    struct Piece {
        TextPart::Kind kind = TextPart::Kind::Literal;
        std::string literal;
        Variable variable = Variable::PageNumber;
        const ReportDataSource* source = nullptr;
        std::size_t field = 0;
        bool followsRow = false; // other sources are read at their first row
        std::optional<ValueWriter> writer;
    };
    Piece compilePiece(const TextPart& part, const TextObject& object, const TextScope& scope) const;
    CellValue cellOf(const Piece& piece, std::uint32_t row) const;

    std::vector<Piece> pieces_;
    bool constant_ = true;
};

} // namespace kestros::reports
