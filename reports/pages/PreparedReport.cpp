/*
 * Keeps a report's pages while they are being added and read, with mutex_ guarding pages,
 * instances, state and expected count. addPage and finish wake the waiters on changed_, and
 * readers get copies of a page's bands. The layout is set at construction and its texts are
 * resolved without the lock. appendText works out a text when asked, from stored strings, a
 * constant or the text source; freeze makes a report with all of them stored.
 */
#include "reports/pages/PreparedReport.h"

#include "reports/model/ReportErrors.h"
#include "reports/model/Units.h"

#include <stdexcept>

namespace kestros::reports {

PreparedReport::PreparedReport(Layout layout) : layout_(std::move(layout)) {}

double PreparedReport::paperWidth() const { return mmToUnits(layout_.page.paperWidthMm()); }
double PreparedReport::paperHeight() const { return mmToUnits(layout_.page.paperHeightMm()); }
double PreparedReport::marginLeft() const { return mmToUnits(layout_.page.margins.left); }
double PreparedReport::marginTop() const { return mmToUnits(layout_.page.margins.top); }

std::size_t PreparedReport::pageCount() const {
    const std::lock_guard lock(mutex_);
    return pages_.size();
}

std::size_t PreparedReport::expectedPageCount() const {
    const std::lock_guard lock(mutex_);
    return expected_;
}

PreparationState PreparedReport::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

std::string PreparedReport::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

bool PreparedReport::waitForPage(std::size_t index) const {
    std::unique_lock lock(mutex_);
    // The test on state_ is what ends the wait for an index past the last page. A page that is
    // there counts even if the preparation failed later.
    changed_.wait(lock, [&] { return index < pages_.size() || state_ != PreparationState::Preparing; });
    return index < pages_.size();
}

// Blocks until finish() sets another state, so the thread that adds the pages must not call it.
PreparationState PreparedReport::waitUntilFinished() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_ != PreparationState::Preparing; });
    return state_;
}

// Copies the bands under the lock, because addPage may move instances_ to new memory while the
// caller still uses the page.
PageContent PreparedReport::pageContent(std::size_t index) const {
    const std::lock_guard lock(mutex_);
    if (index >= pages_.size())
        throw std::out_of_range("page not prepared");
    const PageRecord& r = pages_[index];
    PageContent page;
    page.index = index;
    page.bands.assign(instances_.begin() + r.firstBand, instances_.begin() + r.firstBand + r.bandCount);
    return page;
}

TextContext PreparedReport::contextOf(const PageContent& page, const BandInstance& b, std::uint32_t row) const {
    TextContext c;
    c.row = rowOf(b, row);
    c.pageNumber = static_cast<std::uint32_t>(page.index + 1);
    c.totalPages = static_cast<std::uint32_t>(expectedPageCount());
    return c;
}

// For a master data run from row 100, rowInRun 3 gives 103; another band stays at 100. kNoRow is
// tested first because adding to it would wrap round to a real row number.
std::uint32_t PreparedReport::rowOf(const BandInstance& instance, std::uint32_t rowInRun) const {
    if (instance.firstRow == kNoRow)
        return kNoRow;
    return layout_.bands[instance.band].kind == BandKind::MasterData ? instance.firstRow + rowInRun
                                                                     : instance.firstRow;
}

void PreparedReport::appendText(const PageContent& page, const ItemRef& item, std::string& out) const {
    const BandInstance& b = page.bands.at(item.instance);
    const BandTemplate& band = layout_.bands[b.band];
    const ObjectTemplate& object = band.objects.at(item.object);
    // Stored texts lie row by row with one slot for each object, so with 4 objects, row 2, object
    // 1 is at storedTexts + 9. They come first because a frozen report has no text source.
    if (b.storedTexts != StringArena::kNone) {
        out.append(layout_.strings.at(
            static_cast<StringArena::Id>(b.storedTexts + item.row * band.objects.size() + item.object)));
        return;
    }
    if (object.kind != ObjectKind::Text)
        return;
    if (object.constantText != StringArena::kNone) {
        out.append(layout_.strings.at(object.constantText));
        return;
    }
    if (layout_.texts)
        layout_.texts->appendText(b.band, item.object, contextOf(page, b, item.row), out);
}

std::string PreparedReport::text(const PageContent& page, const ItemRef& item) const {
    std::string out;
    appendText(page, item, out);
    return out;
}

// Empty for stored texts, of which only the wording is kept, for a report without a text source
// and for a band that reads no row.
std::optional<ItemValue> PreparedReport::value(const PageContent& page, const ItemRef& item) const {
    const BandInstance& b = page.bands.at(item.instance);
    if (!layout_.texts || b.storedTexts != StringArena::kNone)
        return std::nullopt;
    const std::uint32_t row = rowOf(b, item.row);
    if (row == kNoRow)
        return std::nullopt;
    return layout_.texts->value(b.band, item.object, row);
}


// Adds a string for each object of each row, empty ones too, because appendText finds them by
// counting from the id returned. This needs add() to give consecutive ids. An instance without
// objects gives kNone.
StringArena::Id PreparedReport::storeTexts(const PageContent& page, std::uint32_t instance, StringArena& into,
                                           std::string& text) const {
    const BandInstance& b = page.bands[instance];
    const auto objects = static_cast<std::uint16_t>(layout_.bands[b.band].objects.size());
    StringArena::Id first = StringArena::kNone;
    for (std::uint32_t r = 0; r < b.rowCount; ++r)
        for (std::uint16_t o = 0; o < objects; ++o) {
            text.clear();
            appendText(page, ItemRef{instance, r, o}, text);
            const StringArena::Id id = into.add(text);
            if (first == StringArena::kNone)
                first = id;
        }
    return first;
}

std::shared_ptr<PreparedReport> PreparedReport::freeze() const {
    // Waiting comes first so that the page total in the texts is final.
    if (waitUntilFinished() != PreparationState::Complete)
        throw ReportError("O relatório não foi preparado por inteiro.");
    Layout copy{layout_.page, layout_.styles, layout_.bands, layout_.strings, nullptr, layout_.rowCount};
    std::vector<PageContent> pages(pageCount());
    std::string text;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        pages[p] = pageContent(p);
        // Each text is read through this report before its instance gets the new id, which belongs
        // to copy.strings and has no meaning in layout_.strings.
        for (std::uint32_t i = 0; i < pages[p].bands.size(); ++i)
            pages[p].bands[i].storedTexts = storeTexts(pages[p], i, copy.strings, text);
    }
    auto frozen = std::make_shared<PreparedReport>(std::move(copy));
    frozen->setExpectedPageCount(pages.size());
    for (const PageContent& page : pages)
        frozen->addPage(page.bands);
    frozen->finish(PreparationState::Complete);
    return frozen;
}

std::size_t PreparedReport::memoryBytes() const {
    const std::lock_guard lock(mutex_);
    std::size_t bytes = sizeof(*this) + pages_.capacity() * sizeof(PageRecord) +
                        instances_.capacity() * sizeof(BandInstance) + layout_.strings.memoryBytes() +
                        layout_.styles.capacity() * sizeof(PreparedStyle);
    for (const BandTemplate& b : layout_.bands)
        bytes += sizeof(BandTemplate) + b.objects.capacity() * sizeof(ObjectTemplate);
    if (layout_.texts)
        bytes += layout_.texts->memoryBytes();
    return bytes;
}

void PreparedReport::setExpectedPageCount(std::size_t pages) {
    const std::lock_guard lock(mutex_);
    expected_ = pages;
}

void PreparedReport::addPage(std::span<const BandInstance> bands) {
    {
        const std::lock_guard lock(mutex_);
        // Recorded before the insert, while instances_.size() is still where the new bands will
        // start: with 10 kept and 3 added, the record is 10 and 3.
        pages_.push_back(PageRecord{static_cast<std::uint32_t>(instances_.size()),
                                    static_cast<std::uint32_t>(bands.size())});
        instances_.insert(instances_.end(), bands.begin(), bands.end());
    }
    changed_.notify_all();
}

void PreparedReport::finish(PreparationState state, std::string failure) {
    {
        const std::lock_guard lock(mutex_);
        state_ = state;
        failure_ = std::move(failure);
        // The expected count becomes the real one only on success; otherwise it stays as last set.
        if (state == PreparationState::Complete)
            expected_ = pages_.size();
    }
    changed_.notify_all();
}

} // namespace kestros::reports
