#pragma once

#include "reports/data/ReportDataSource.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::reports {

// The data a report may read, by alias ("DBKestros"). Sources are shared with
// the reports prepared from them, which read their rows until they go.
class DataSources {
public:
    // Replaces a source of the same alias.
    void add(std::string alias, std::shared_ptr<const ReportDataSource> source);
    const ReportDataSource* find(std::string_view alias) const;
    std::shared_ptr<const ReportDataSource> share(std::string_view alias) const;
    std::vector<std::string> aliases() const;

private:
    struct Entry {
        std::string alias;
        std::shared_ptr<const ReportDataSource> source;
    };
    std::vector<Entry> entries_;
};

} // namespace kestros::reports
