#include "cache/Lookups.h"

#include "cache/PrivateQuery.h"

namespace kestros::lookup {
namespace {

Value firstValue(cache::PrivateQuery& pq, const std::string& sql) {
    TTavikIBQuery& q = pq.query();
    q.close();
    q.setSQLText(sql);
    q.open();
    if (q.isEmpty() || q.fieldCount() == 0)
        return {};
    return q.field(0).value();
}

Value firstValue(const TTavikIBDatabase& model, const std::string& sql) {
    cache::PrivateQuery pq(model);
    return firstValue(pq, sql);
}

} // namespace

std::string text(const TTavikIBDatabase& model, const std::string& sql) { return firstValue(model, sql).asString(); }

std::int32_t integer(const TTavikIBDatabase& model, const std::string& sql) {
    return firstValue(model, sql).asInteger();
}

double number(const TTavikIBDatabase& model, const std::string& sql) { return firstValue(model, sql).asDouble(); }

std::vector<double> numbers(const TTavikIBDatabase& model, const std::vector<std::string>& sqls) {
    cache::PrivateQuery pq(model);
    std::vector<double> values;
    values.reserve(sqls.size());
    for (const std::string& sql : sqls)
        values.push_back(firstValue(pq, sql).asDouble());
    return values;
}

} // namespace kestros::lookup
