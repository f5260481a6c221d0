#pragma once

#include "reports/pages/StringArena.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace kestros::reports {

inline constexpr std::uint32_t kNoRow = 0xffffffffu;

// A band placed on a page. Master data rows that follow each other make one
// instance, each row stacked below the last by the band's height, so a page
// of fifty rows costs a few dozen bytes whatever their texts.
struct BandInstance {
    double top = 0;                  // from the top of the printable area, report units
    std::uint32_t firstRow = kNoRow; // master data: its first row; other bands: the row their fields read
    std::uint32_t rowCount = 1;      // master data: rows in the run; other bands: 1
    StringArena::Id storedTexts = StringArena::kNone; // stored texts (rows × objects of them) in Layout::strings
    std::uint16_t band = 0;          // index of its band template
};

struct PageContent {
    std::size_t index = 0; // 0-based; the page number is index + 1
    std::vector<BandInstance> bands;
};

// One text object of one row of a band instance on a page: what a find hit
// and a placed text name, so the preview can match the one to the other.
struct ItemRef {
    std::uint32_t instance = 0; // in PageContent::bands
    std::uint32_t row = 0;      // within the instance's run
    std::uint16_t object = 0;   // in the band template
    friend auto operator<=>(const ItemRef&, const ItemRef&) = default;
};

} // namespace kestros::reports
