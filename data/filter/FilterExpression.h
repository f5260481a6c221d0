#pragma once

#include "data/filter/FilterOptions.h"
#include "data/filter/FilterSyntaxError.h"
#include "data/table/DataType.h"
#include "data/table/TableData.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace kestros {

namespace filter {
class FilterNode;
}

// A row filter of the in-memory table, read once from its text and then tested
// against rows straight from the column storage.
//
// The expression is bound to the fields it was parsed with: it keeps column
// positions and types, so a table whose fields change must parse its filter
// again (matches() throws DataSetError when the columns no longer fit).
// Evaluation keeps no state, so one expression may test rows from several
// threads at once.
class FilterExpression {
public:
    // Throws FilterSyntaxError with the position of the fault. A text that is
    // blank matches every row, as an empty filter does in the table.
    static FilterExpression parse(std::string_view text, const std::vector<FieldDef>& fields);

    // Throws ConversionError when a text must be read as a number, date or
    // Boolean and is none (a literal 'abc' against a numeric field, say).
    bool matches(const TableData& data, std::size_t row, const FilterOptions& options) const;

    bool matchesEverything() const { return root_ == nullptr; }

    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;
    ~FilterExpression();

private:
    FilterExpression(std::unique_ptr<const filter::FilterNode> root,
                     std::vector<std::pair<std::size_t, DataType>> columns);

    std::unique_ptr<const filter::FilterNode> root_; // null for a blank text
    std::vector<std::pair<std::size_t, DataType>> columns_; // the columns the expression reads
};

} // namespace kestros
