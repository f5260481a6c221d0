/*
 * Tests filter conditions against one table row. Each node holds its operand nodes and answers
 * test() for a row index; operands that are values are read through eval() as a Scalar, and the
 * verdict comes from compareScalars, likeMatches or startsWithText. The logic is two-valued: a
 * comparison, LIKE or IN whose tested operand is NULL answers false, not unknown. Nodes own their
 * operands and keep no state between rows, the options arriving with the context. The classes are
 * local to this file, so other code builds them through the make functions.
 */
#include "data/filter/PredicateNodes.h"

#include "data/filter/LikePattern.h"
#include "data/filter/ScalarOps.h"
#include "data/filter/Utf8Text.h"

#include <algorithm>

namespace kestros::filter {
namespace {

class TruthNode final : public PredicateNode {
public:
    explicit TruthNode(bool value) : value_(value) {}
    bool test(const EvalContext&, std::size_t) const override { return value_; }

private:
    bool value_;
};

// A plain inversion with no notion of unknown: where X is NULL, X = 1 tests false, so a NotNode
// around it tests true. The negated_ flag of LikeNode and InNode leaves NULL at false, so the two
// ways of negating are not interchangeable.
class NotNode final : public PredicateNode {
public:
    explicit NotNode(NodePtr operand) : operand_(std::move(operand)) {}
    bool test(const EvalContext& ctx, std::size_t row) const override { return !operand_->test(ctx, row); }

private:
    NodePtr operand_;
};

class AndNode final : public PredicateNode {
public:
    explicit AndNode(NodeList operands) : operands_(std::move(operands)) {}
    bool test(const EvalContext& ctx, std::size_t row) const override {
        // Stops at the first operand that fails, so the later ones are not evaluated and cannot
        // throw a conversion error for that row. An empty list tests true.
        return std::all_of(operands_.begin(), operands_.end(), [&](const NodePtr& n) { return n->test(ctx, row); });
    }

private:
    NodeList operands_;
};

class OrNode final : public PredicateNode {
public:
    explicit OrNode(NodeList operands) : operands_(std::move(operands)) {}
    bool test(const EvalContext& ctx, std::size_t row) const override {
        // Stops at the first operand that holds. An empty list tests false, the opposite of
        // AndNode.
        return std::any_of(operands_.begin(), operands_.end(), [&](const NodePtr& n) { return n->test(ctx, row); });
    }

private:
    NodeList operands_;
};

class CompareNode final : public PredicateNode {
public:
    CompareNode(CompareOp op, NodePtr left, NodePtr right, PartialSide partial, std::string prefix)
        : op_(op), partial_(partial), prefix_(std::move(prefix)), left_(std::move(left)), right_(std::move(right)) {}

    bool test(const EvalContext& ctx, std::size_t row) const override {
        const Scalar a = left_->eval(ctx, row);
        if (a.isNull())
            return false;
        const Scalar b = right_->eval(ctx, row);
        if (b.isNull())
            return false;
        const bool fold = ctx.options.caseInsensitive;
        // A prefix match replaces the comparison and op_ is not consulted: with prefix_ 'Jo' and
        // the literal on the right, a left value of 'João' passes. When the other operand is not
        // text, or noPartialCompare is set, both operand values go through the ordinary comparison
        // below.
        if (partial_ != PartialSide::None && !ctx.options.noPartialCompare) {
            const Scalar& other = partial_ == PartialSide::Left ? b : a;
            if (other.kind() == Scalar::Kind::Text)
                return startsWithText(other.text(), prefix_, fold);
        }
        return holds(op_, compareScalars(a, b, fold));
    }

private:
    CompareOp op_;
    PartialSide partial_;
    std::string prefix_;
    NodePtr left_;
    NodePtr right_;
};

class IsNullNode final : public PredicateNode {
public:
    IsNullNode(NodePtr operand, bool negated) : operand_(std::move(operand)), negated_(negated) {}
    bool test(const EvalContext& ctx, std::size_t row) const override {
        // Comparing the two flags with != inverts the answer when negated_ is set: a NULL operand
        // under IS NOT NULL gives true != true, which is false.
        return operand_->eval(ctx, row).isNull() != negated_;
    }

private:
    NodePtr operand_;
    bool negated_;
};

class LikeNode final : public PredicateNode {
public:
    LikeNode(NodePtr operand, NodePtr pattern, bool negated)
        : operand_(std::move(operand)), pattern_(std::move(pattern)), negated_(negated) {}

    bool test(const EvalContext& ctx, std::size_t row) const override {
        const Scalar v = operand_->eval(ctx, row);
        // NULL returns before negated_ is applied, so a NULL operand or pattern fails both LIKE
        // and NOT LIKE.
        if (v.isNull())
            return false;
        const Scalar p = pattern_->eval(ctx, row);
        if (p.isNull())
            return false;
        const bool fold = ctx.options.caseInsensitive;
        bool matched = false;
        // Two texts are matched through their views, without a copy. The other branch builds
        // temporary strings, which live until likeMatches has returned, so the views into them
        // stay valid.
        if (v.kind() == Scalar::Kind::Text && p.kind() == Scalar::Kind::Text)
            matched = likeMatches(v.text(), p.text(), fold);
        else
            matched = likeMatches(scalarToText(v), scalarToText(p), fold);
        return matched != negated_;
    }

private:
    NodePtr operand_;
    NodePtr pattern_;
    bool negated_;
};

class InNode final : public PredicateNode {
public:
    InNode(NodePtr operand, NodeList items, bool negated)
        : operand_(std::move(operand)), items_(std::move(items)), negated_(negated) {}

    bool test(const EvalContext& ctx, std::size_t row) const override {
        const Scalar v = operand_->eval(ctx, row);
        if (v.isNull())
            return false;
        const bool fold = ctx.options.caseInsensitive;
        const bool found = std::any_of(items_.begin(), items_.end(), [&](const NodePtr& item) {
            const Scalar x = item->eval(ctx, row);
            // The NULL check must come first: compareScalars would read a NULL item as 0 and match
            // it with an operand of 0. Skipped items leave the rest of the list in force, so 3 NOT
            // IN (1, NULL) tests true.
            return !x.isNull() && compareScalars(v, x, fold) == 0;
        });
        return found != negated_;
    }

private:
    NodePtr operand_;
    NodeList items_;
    bool negated_;
};

} // namespace

NodePtr makeTruth(bool value) { return std::make_unique<TruthNode>(value); }
// Operands must not be null pointers, here and in the functions below, because test() dereferences
// them unchecked.
NodePtr makeNot(NodePtr operand) { return std::make_unique<NotNode>(std::move(operand)); }
NodePtr makeAnd(NodeList operands) { return std::make_unique<AndNode>(std::move(operands)); }
NodePtr makeOr(NodeList operands) { return std::make_unique<OrNode>(std::move(operands)); }
NodePtr makeCompare(CompareOp op, NodePtr left, NodePtr right, PartialSide partial, std::string partialPrefix) {
    return std::make_unique<CompareNode>(op, std::move(left), std::move(right), partial, std::move(partialPrefix));
}
NodePtr makeIsNull(NodePtr operand, bool negated) { return std::make_unique<IsNullNode>(std::move(operand), negated); }
NodePtr makeLike(NodePtr operand, NodePtr pattern, bool negated) {
    return std::make_unique<LikeNode>(std::move(operand), std::move(pattern), negated);
}
NodePtr makeIn(NodePtr operand, NodeList items, bool negated) {
    return std::make_unique<InNode>(std::move(operand), std::move(items), negated);
}

} // namespace kestros::filter
