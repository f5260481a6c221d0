/*
 * Keeps sources in the order they were registered and finds them by a linear scan over aliases,
 * where the first match wins. Replacing a source keeps its place in that order.
 */
#include "reports/data/DataSources.h"

#include "reports/data/NameMatch.h"

namespace kestros::reports {

void DataSources::add(std::string alias, std::shared_ptr<const ReportDataSource> source) {
    for (Entry& e : entries_)
        if (sameName(e.alias, alias)) {
            e = Entry{std::move(alias), std::move(source)};
            return;
        }
    entries_.push_back(Entry{std::move(alias), std::move(source)});
}

std::shared_ptr<const ReportDataSource> DataSources::share(std::string_view alias) const {
    for (const Entry& e : entries_)
        if (sameName(e.alias, alias))
            return e.source;
    return nullptr;
}

// The temporary shared pointer ends here, so the result is valid only while an entry or another
// holder keeps the source; it is null for an unknown alias.
const ReportDataSource* DataSources::find(std::string_view alias) const { return share(alias).get(); }

std::vector<std::string> DataSources::aliases() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        out.push_back(e.alias);
    return out;
}

} // namespace kestros::reports
