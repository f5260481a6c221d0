#pragma once

#include <cstddef>
#include <vector>

namespace kestros::reports {

class PreparedReport;

// Pages 1-based and inclusive; last 0 means to the end.
struct PageRange {
    std::size_t first = 1;
    std::size_t last = 0;
};

// The page indexes (0-based) an export writes: waits for the preparation to
// end; throws ExportError for a report that did not complete or a range with
// no page of the report in it.
std::vector<std::size_t> pagesToExport(const PreparedReport& report, const PageRange& range);

} // namespace kestros::reports
