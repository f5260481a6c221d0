/*
 * Pairs the layout's choices with their texts in the model file and converts both ways by
 * searching a table from the top. spell always gives a text; unspell gives nothing for a text it
 * does not find, which the reader turns into an error. The root element's name and the format
 * version sit here too, because both sides must agree on them.
 */
#pragma once

#include "reports/model/Band.h"
#include "reports/model/Box.h"
#include "reports/model/DisplayFormat.h"
#include "reports/model/PageSetup.h"
#include "reports/model/TextObject.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kestros::reports::modelfile {

// How the model file spells the layout's choices. The reader and the writer
// both go through these tables, so a value written is always a value read.
template <typename E, std::size_t N>
using Spellings = std::array<std::pair<E, std::string_view>, N>;

// The size given must equal the number of rows. Too small does not compile; too large adds rows
// with an empty text, which unspell would match with an empty attribute.
inline constexpr Spellings<BandKind, 5> kBandKinds{{
    {BandKind::ReportTitle, "report-title"},
    {BandKind::PageHeader, "page-header"},
    {BandKind::MasterData, "master-data"},
    {BandKind::ReportSummary, "report-summary"},
    {BandKind::PageFooter, "page-footer"},
}};
inline constexpr Spellings<BandAnchor, 5> kAnchors{{
    {BandAnchor::None, "none"},
    {BandAnchor::Left, "left"},
    {BandAnchor::Right, "right"},
    {BandAnchor::Center, "center"},
    {BandAnchor::Width, "width"},
}};
inline constexpr Spellings<HAlign, 3> kHAligns{{
    {HAlign::Left, "left"},
    {HAlign::Right, "right"},
    {HAlign::Center, "center"},
}};
inline constexpr Spellings<VAlign, 3> kVAligns{{
    {VAlign::Top, "top"},
    {VAlign::Center, "center"},
    {VAlign::Bottom, "bottom"},
}};
inline constexpr Spellings<PaperSize, 6> kPapers{{
    {PaperSize::A4, "A4"},
    {PaperSize::A3, "A3"},
    {PaperSize::A5, "A5"},
    {PaperSize::Letter, "Letter"},
    {PaperSize::Legal, "Legal"},
    {PaperSize::Custom, "custom"},
}};
inline constexpr Spellings<Orientation, 2> kOrientations{{
    {Orientation::Portrait, "portrait"},
    {Orientation::Landscape, "landscape"},
}};
inline constexpr Spellings<FormatKind, 3> kFormatKinds{{
    {FormatKind::None, "none"},
    {FormatKind::Number, "number"},
    {FormatKind::DateTime, "date-time"},
}};

template <typename E, std::size_t N>
std::string_view spell(const Spellings<E, N>& table, E value) {
    for (const auto& [e, s] : table)
        if (e == value)
            return s;
    // A value without a row is spelt as the first row, so a new enumerator needs a row of its own
    // to read back as itself.
    return table.front().second;
}

// The match is exact and case counts: "A4" is found in kPapers, "a4" gives nullopt.
template <typename E, std::size_t N>
std::optional<E> unspell(const Spellings<E, N>& table, std::string_view text) {
    for (const auto& [e, s] : table)
        if (s == text)
            return e;
    return std::nullopt;
}

inline constexpr std::string_view kRootElement = "kestros-report";
// The reader takes no other number, so raising it shuts out files written before.
inline constexpr int kFormatVersion = 1;

} // namespace kestros::reports::modelfile
