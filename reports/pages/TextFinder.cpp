/*
 * Searches a report's texts by walking pages, band instances, the rows of each run and the band's
 * objects, producing a text only when it is reached. first and next both go through search, which
 * starts at a given item and offset and hands each text to match. No position is kept between
 * calls: a caller continues by passing the last hit back.
 */
#include "reports/pages/TextFinder.h"

#include "reports/pages/PreparedReport.h"

namespace kestros::reports {
namespace {

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

TextFinder::TextFinder(const PreparedReport& report, QString query, FindOptions options)
    : report_(report), query_(std::move(query)), options_(options) {}

qsizetype TextFinder::match(const QString& text, qsizetype from) const {
    const Qt::CaseSensitivity cs = options_.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A rejected occurrence moves the search on by one character, so overlapping ones are tried:
    // for the whole word "ana" in "banana ana", 1 and 3 are rejected and 7 is returned.
    for (qsizetype at = text.indexOf(query_, from, cs); at >= 0; at = text.indexOf(query_, at + 1, cs)) {
        if (!options_.wholeWords)
            return at;
        const qsizetype end = at + query_.size();
        const bool startsWord = at == 0 || !wordChar(text.at(at - 1));
        const bool endsWord = end >= text.size() || !wordChar(text.at(end));
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

std::optional<FindHit> TextFinder::search(std::size_t page, ItemRef from, qsizetype offset,
                                          std::stop_token stop) const {
    if (query_.isEmpty())
        return std::nullopt;
    std::string utf8;
    // The page count is read again on each pass, so pages appended during the search are covered
    // too.
    for (; page < report_.pageCount(); ++page) {
        if (stop.stop_requested())
            return std::nullopt;
        const PageContent content = report_.pageContent(page);
        for (std::uint32_t i = from.instance; i < content.bands.size(); ++i) {
            const BandInstance& b = content.bands[i];
            const BandTemplate& band = report_.bands()[b.band];
            const std::uint32_t firstRow = i == from.instance ? from.row : 0;
            for (std::uint32_t r = firstRow; r < b.rowCount; ++r) {
                // The starting object applies only to the starting row; later rows begin at object
                // 0.
                const bool resume = i == from.instance && r == from.row;
                for (std::uint16_t o = resume ? from.object : 0; o < band.objects.size(); ++o) {
                    if (band.objects[o].kind != ObjectKind::Text)
                        continue;
                    const ItemRef ref{i, r, o};
                    utf8.clear();
                    report_.appendText(content, ref, utf8);
                    const QString text = QString::fromUtf8(utf8);
                    const qsizetype at = match(text, ref == from ? offset : 0);
                    if (at >= 0)
                        return FindHit{page, ref, at, query_.size()};
                }
            }
        }
        // Only the first page resumes partway; the next ones are read from their first item.
        from = ItemRef{};
        offset = 0;
    }
    return std::nullopt;
}

std::optional<FindHit> TextFinder::first(std::stop_token stop) const { return search(0, ItemRef{}, 0, stop); }

std::optional<FindHit> TextFinder::next(const FindHit& after, std::stop_token stop) const {
    return search(after.page, after.item, after.offset + 1, stop);
}

} // namespace kestros::reports
