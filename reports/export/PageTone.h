#pragma once

#include <cstdint>

namespace kestros::reports {

class PreparedReport;
struct PageItems;

// The colours a page is drawn in: black on white (text, lines and frames in
// black, fills in white), greys, or any colour. Read from what the page
// draws, not from its pixels, so a page of black text is black and white
// whatever shades its smoothed edges take.
enum class PageTone : std::uint8_t { BlackAndWhite, Grey, Colour };

PageTone toneOf(const PreparedReport& report, const PageItems& page);

} // namespace kestros::reports
