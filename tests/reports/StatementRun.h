#pragma once

#include "data/dataset/MemTable.h"
#include "reports/data/DataSources.h"
#include "reports/data/MemTableSource.h"
#include "reports/engine/PageComposer.h"
#include "reports/engine/QtTextMeasurer.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/statement/StatementLayout.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::test {

// The statement as a run prepares it: the shipped layout with its run-time
// texts, the table under "DBKestros", a Brazilian workstation, a fixed clock.
struct StatementRun {
    reports::StatementTexts texts{DateTime::fromDate(2024, 3, 1), DateTime::fromDate(2024, 3, 31), "TODOS",
                                  "15.300,00 / -2.150,75 / 1.200,00", "9.876,54"};
    reports::PrepareContext context{WorkstationFormat{}, DateTime::fromParts(2024, 3, 15, 14, 5, 9)};

    reports::Report layout() const {
        reports::Report r = reports::statementLayout();
        reports::setStatementTexts(r, texts);
        return r;
    }
    reports::DataSources sources(const MemTable& table) const {
        reports::DataSources s;
        s.add(std::string(reports::kStatementAlias), reports::MemTableSource::of(table));
        return s;
    }
    std::shared_ptr<reports::PreparedReport> prepare(const MemTable& table) const {
        return reports::prepareReport(layout(), sources(table), context);
    }
};

// A composed page with the report it came from, which names its objects.
struct ComposedPage {
    std::shared_ptr<const reports::PreparedReport> report;
    reports::PageItems items;

    const std::string& nameOf(const reports::PlacedText& t) const {
        return report->object(t.bandTemplate, t.ref.object).name;
    }
    // The texts the named object shows on the page, in reading order.
    std::vector<std::string> texts(std::string_view object) const {
        std::vector<std::string> out;
        for (const reports::PlacedText& t : items.texts)
            if (nameOf(t) == object)
                out.push_back(t.text.toStdString());
        return out;
    }
    const reports::PlacedText* first(std::string_view object) const {
        for (const reports::PlacedText& t : items.texts)
            if (nameOf(t) == object)
                return &t;
        return nullptr;
    }
};

inline ComposedPage composed(std::shared_ptr<const reports::PreparedReport> report, std::size_t page) {
    const reports::QtTextMeasurer measurer;
    reports::PageItems items = reports::composePage(*report, page, measurer);
    return ComposedPage{std::move(report), std::move(items)};
}

inline std::vector<std::string> textsOf(const ComposedPage& page, std::string_view object) {
    return page.texts(object);
}

} // namespace kestros::test
