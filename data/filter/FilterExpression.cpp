/*
 * Builds a filter in two stages, parsing and then compiling, and runs the resulting tree on one
 * row at a time. Both stages get the same field list, because the positions found by the first
 * index it in the second. Before the tree reads a row, the recorded columns are checked against
 * the table.
 */
#include "data/filter/FilterExpression.h"

#include "data/filter/FilterCompiler.h"
#include "data/filter/FilterNode.h"
#include "data/filter/FilterParser.h"

namespace kestros {

FilterExpression::FilterExpression(std::unique_ptr<const filter::FilterNode> root,
                                   std::vector<std::pair<std::size_t, DataType>> columns)
    : root_(std::move(root)), columns_(std::move(columns)) {}

// Defaulted here because the header only declares FilterNode, and unique_ptr needs the full type
// to delete it.
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;
FilterExpression::~FilterExpression() = default;

FilterExpression FilterExpression::parse(std::string_view text, const std::vector<FieldDef>& fields) {
    const auto ast = filter::parseFilter(text, fields);
    if (!ast)
        return FilterExpression(nullptr, {});
    filter::CompiledFilter compiled = filter::compileFilter(*ast, fields);
    return FilterExpression(std::move(compiled.root), std::move(compiled.columns));
}

bool FilterExpression::matches(const TableData& data, std::size_t row, const FilterOptions& options) const {
    if (!root_)
        return true;
    // The nodes read cells by position and width without checks of their own;
    // a table whose columns no longer fit must not be read through them.
    for (const auto& [column, type] : columns_) {
        // The position is tested first, which keeps the type lookup within bounds.
        if (column >= data.columns.size() || data.columns[column].type() != type)
            throw DataSetError("Expressão de filtro: os campos da tabela mudaram depois que o filtro foi aplicado");
        if (row >= data.columns[column].size())
            throw DataSetError("Expressão de filtro: a linha " + std::to_string(row) + " está fora dos limites");
    }
    const filter::EvalContext ctx{data, options};
    return root_->test(ctx, row);
}

} // namespace kestros
