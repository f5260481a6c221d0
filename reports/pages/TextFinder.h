#pragma once

#include "reports/pages/PageContent.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace kestros::reports {

class PreparedReport;

struct FindOptions {
    bool caseSensitive = false;
    bool wholeWords = false;
};

// Where a find matched: a text object of a page and the characters within its
// text (QString positions), so the preview can light up exactly them.
struct FindHit {
    std::size_t page = 0;
    ItemRef item;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// Finds a text in the texts of every page, in reading order: pages in turn,
// bands from the top, a band's objects in their order. A match lies within one
// object's text. Searches the pages there are when it runs, so it may run while
// the rest is still being prepared; stop ends a long search early.
class TextFinder {
public:
    TextFinder(const PreparedReport& report, QString query, FindOptions options = {});

    std::optional<FindHit> first(std::stop_token stop = {}) const;
    // The first match that begins after `after` began.
    std::optional<FindHit> next(const FindHit& after, std::stop_token stop = {}) const;

private:
    std::optional<FindHit> search(std::size_t page, ItemRef from, qsizetype offset, std::stop_token stop) const;
    qsizetype match(const QString& text, qsizetype from) const;

    const PreparedReport& report_;
    QString query_;
    FindOptions options_;
};

} // namespace kestros::reports
