/*
 * Runs a statement on a short-lived private connection and turns the first cell of its result into
 * text, an integer or a floating-point number.
 */
#include "cache/Lookups.h"

#include "cache/PrivateQuery.h"

namespace kestros::lookup {
namespace {

Value firstValue(const TTavikIBDatabase& model, const std::string& sql) {
    cache::PrivateQuery pq(model);
    TTavikIBQuery& q = pq.query();
    q.close();
    q.setSQLText(sql);
    q.open();
    if (q.isEmpty() || q.fieldCount() == 0)
        return {};
    // The result is built before `pq` goes and closes the query and its connection.
    return q.field(0).value();
}

} // namespace

std::string text(const TTavikIBDatabase& model, const std::string& sql) { return firstValue(model, sql).asString(); }

std::int32_t integer(const TTavikIBDatabase& model, const std::string& sql) {
    return firstValue(model, sql).asInteger();
}

double number(const TTavikIBDatabase& model, const std::string& sql) { return firstValue(model, sql).asDouble(); }

} // namespace kestros::lookup
