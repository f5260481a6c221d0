/*
 * Runs each statement on a private connection built for that call, opens it and converts the first
 * row to plain values, which are copied out before the connection goes. The three single-value
 * forms share one path and differ only in the last conversion.
 */
#include "cache/Lookups.h"

#include "cache/PrivateQuery.h"

namespace kestros::lookup {
namespace {

// The query belongs to pq, so the returned reference is good only while the caller's pq lives.
TTavikIBQuery& opened(cache::PrivateQuery& pq, const std::string& sql) {
    TTavikIBQuery& q = pq.query();
    q.close();
    q.setSQLText(sql);
    q.open();
    return q;
}

Value firstValue(const TTavikIBDatabase& model, const std::string& sql) {
    cache::PrivateQuery pq(model);
    const TTavikIBQuery& q = opened(pq, sql);
    if (q.isEmpty() || q.fieldCount() == 0)
        return {};
    return q.field(0).value();
}

} // namespace

std::string text(const TTavikIBDatabase& model, const std::string& sql) { return firstValue(model, sql).asString(); }

std::int32_t integer(const TTavikIBDatabase& model, const std::string& sql) {
    return firstValue(model, sql).asInteger();
}

double number(const TTavikIBDatabase& model, const std::string& sql) { return firstValue(model, sql).asDouble(); }

std::vector<double> numbers(const TTavikIBDatabase& model, const std::string& sql) {
    cache::PrivateQuery pq(model);
    const TTavikIBQuery& q = opened(pq, sql);
    std::vector<double> values;
    if (q.isEmpty())
        return values;
    for (std::size_t i = 0; i < q.fieldCount(); ++i)
        values.push_back(q.field(i).value().asDouble());
    return values;
}

} // namespace kestros::lookup
