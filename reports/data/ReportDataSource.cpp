/*
 * Looks a field up by name through the virtual accessors; the first match wins, and none gives
 * nullopt.
 */
#include "reports/data/ReportDataSource.h"

#include "reports/data/NameMatch.h"

namespace kestros::reports {

std::optional<std::size_t> ReportDataSource::findField(std::string_view name) const {
    for (std::size_t i = 0; i < fieldCount(); ++i)
        if (sameName(field(i).name, name))
            return i;
    return std::nullopt;
}

} // namespace kestros::reports
