#pragma once

#include "data/filter/FilterOptions.h"
#include "data/filter/Scalar.h"
#include "data/table/TableData.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kestros::filter {

struct EvalContext {
    const TableData& data;
    const FilterOptions& options;
};

// One node of a compiled filter. Value nodes answer eval(); conditions answer
// test(), which for them is the cheap path. Logic is two-valued: a condition
// that meets a NULL is false, and NOT of it is true.
class FilterNode {
public:
    virtual ~FilterNode() = default;
    FilterNode() = default;
    FilterNode(const FilterNode&) = delete;
    FilterNode& operator=(const FilterNode&) = delete;

    virtual Scalar eval(const EvalContext& ctx, std::size_t row) const = 0;

    // A Boolean value as a condition: true only when it is TRUE.
    virtual bool test(const EvalContext& ctx, std::size_t row) const {
        const Scalar v = eval(ctx, row);
        return v.kind() == Scalar::Kind::Boolean && v.asBool();
    }
};

// A node whose answer is a condition; its value is that condition's Boolean.
class PredicateNode : public FilterNode {
public:
    Scalar eval(const EvalContext& ctx, std::size_t row) const final { return Scalar::boolean(test(ctx, row)); }
    bool test(const EvalContext& ctx, std::size_t row) const override = 0;
};

using NodePtr = std::unique_ptr<FilterNode>;
using NodeList = std::vector<NodePtr>;

} // namespace kestros::filter
