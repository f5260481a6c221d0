#pragma once

#include <string_view>

namespace kestros::demo {

// The DDL of schema/main.sql and schema/support.sql, built into the program so
// that the .sql files stay the only place where the tables are written down.
std::string_view mainDatabaseScript();    // one per distribution centre
std::string_view supportDatabaseScript(); // shared by all centres

} // namespace kestros::demo
