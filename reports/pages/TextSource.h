#pragma once

#include "reports/data/CellValue.h"
#include "reports/model/DisplayFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestros::reports {

struct TextContext {
    std::uint32_t row = 0;        // the row a text's fields read, or kNoRow
    std::uint32_t pageNumber = 1; // 1-based
    std::uint32_t totalPages = 1;
};

// What a spreadsheet exports for a text object that shows a single field: the
// field's value, and the format it prints with.
struct ItemValue {
    CellValue value; // never Text: texts export as they print
    DisplayFormat format;
};

// Produces, on demand, the texts that differ from one band instance to the
// next (fields and page numbers). The engine implements it over the compiled
// layout and the data sources. Called from any thread that reads pages; it
// holds no mutable state.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual void appendText(std::uint16_t band, std::uint16_t object, const TextContext& context,
                            std::string& out) const = 0;
    virtual std::optional<ItemValue> value(std::uint16_t band, std::uint16_t object, std::uint32_t row) const = 0;
    virtual std::size_t memoryBytes() const = 0;
};

} // namespace kestros::reports
