#pragma once

#include "reports/model/PageSetup.h"
#include "reports/pages/BandTemplate.h"
#include "reports/pages/PageContent.h"
#include "reports/pages/StringArena.h"
#include "reports/pages/TextSource.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestros::reports {

enum class PreparationState : std::uint8_t { Preparing, Complete, Cancelled, Failed };

// A prepared report: its pages, each a short list of band instances over the
// band templates, and the texts that never change. The texts of fields and
// page numbers are produced when a page is read (through the TextSource), so
// a million rows cost their page records, not their texts.
//
// Threads: the engine appends pages from its preparing thread while any
// thread reads the pages already there; every public member is safe to call
// from any thread. The TextSource holds the data sources it reads, and they
// hold their rows, so the pages print what they were prepared from however
// long they are kept; freeze() gives a copy with every text stored, for a
// file.
class PreparedReport {
public:
    struct Layout {
        PageSetup page;
        std::vector<PreparedStyle> styles;
        std::vector<BandTemplate> bands;
        // Texts kept once: the templates' constant texts and, in a frozen
        // report (or one read from a file), every instance's stored texts.
        StringArena strings;
        std::shared_ptr<const TextSource> texts; // may be null when every text is stored
        std::size_t rowCount = 0;                // rows of the master data band
    };
    explicit PreparedReport(Layout layout);
    PreparedReport(const PreparedReport&) = delete;
    PreparedReport& operator=(const PreparedReport&) = delete;

    // Geometry, in report units.
    const PageSetup& page() const { return layout_.page; }
    double paperWidth() const;
    double paperHeight() const;
    double marginLeft() const;
    double marginTop() const;

    const std::vector<PreparedStyle>& styles() const { return layout_.styles; }
    const std::vector<BandTemplate>& bands() const { return layout_.bands; }
    std::size_t rowCount() const { return layout_.rowCount; }
    const ObjectTemplate& object(std::uint16_t band, std::uint16_t object) const {
        return layout_.bands.at(band).objects.at(object);
    }

    // Progress. expectedPageCount is known before the first page arrives.
    std::size_t pageCount() const;
    std::size_t expectedPageCount() const;
    PreparationState state() const;
    std::string failure() const;
    bool finished() const { return state() != PreparationState::Preparing; }
    // Blocks until the page exists or preparation ended; true when it exists.
    bool waitForPage(std::size_t index) const;
    PreparationState waitUntilFinished() const;

    // Pages. pageContent throws std::out_of_range for a page not (yet) there.
    PageContent pageContent(std::size_t index) const;
    void appendText(const PageContent& page, const ItemRef& item, std::string& out) const;
    std::string text(const PageContent& page, const ItemRef& item) const;
    std::optional<ItemValue> value(const PageContent& page, const ItemRef& item) const;
    // The data rows of a band instance's run, for exporters that write tables.
    std::uint32_t rowOf(const BandInstance& instance, std::uint32_t rowInRun) const;

    // A complete copy with every text stored, reading no data source: for
    // keeping a report after its data changes and for writing it to a file
    // (a reader builds the same: a Layout whose strings hold the texts, and
    // pages whose instances name them in storedTexts). The copy has no typed
    // values (value() gives nullopt).
    std::shared_ptr<PreparedReport> freeze() const;

    std::size_t memoryBytes() const;

    // The preparing side: one writer at a time (the engine).
    void setExpectedPageCount(std::size_t pages);
    void addPage(std::span<const BandInstance> bands);
    void finish(PreparationState state, std::string failure = {});

private:
    struct PageRecord {
        std::uint32_t firstBand;
        std::uint32_t bandCount;
    };
    TextContext contextOf(const PageContent& page, const BandInstance& b, std::uint32_t row) const;
    StringArena::Id storeTexts(const PageContent& page, std::uint32_t instance, StringArena& into,
                               std::string& text) const;

    Layout layout_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<PageRecord> pages_;
    std::vector<BandInstance> instances_;
    std::size_t expected_ = 0;
    PreparationState state_ = PreparationState::Preparing;
    std::string failure_;
};

} // namespace kestros::reports
