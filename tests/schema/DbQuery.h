#pragma once

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schema/DemoData.h"

#include <string>

namespace kestros::test {

// Runs one query on its own attachment, as a reader that knows nothing of
// how the data got there.
inline TableData query(const std::string& database, const std::string& sql) {
    fb::Attachment att = fb::Attachment::attach(database, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    TableData t = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    return t;
}

inline Value scalar(const std::string& database, const std::string& sql) {
    const TableData t = query(database, sql);
    return t.rowCount == 0 ? Value() : t.value(0, 0);
}

inline std::int64_t count(const std::string& database, const std::string& sql) {
    return scalar(database, sql).asInt64();
}

} // namespace kestros::test
