#pragma once

#include "reports/export/Exporter.h"
#include "reports/export/PageTone.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct tiff TIFF; // as libtiff names it

namespace kestros::reports {

// How one page of a TIFF export is stored: black and white in bits, in
// greys, or in colour.
enum class PageForm : std::uint8_t { Bilevel, Grey, Colour };

PageForm formOf(PageTone tone, TiffCompression compression);
// What the page is drawn into for its form, before encodePage.
QImage::Format drawnFormat(PageForm form);

// A page compressed for the file: its layout and its strips as libtiff's
// encoder left them, ready to be written in the page's place.
struct EncodedPage {
    PageForm form = PageForm::Bilevel;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowsPerStrip = 0;
    std::uint16_t compression = 0;
    std::vector<std::vector<unsigned char>> strips;
};

// Compresses a page drawn in drawnFormat(form): Group 4 for bits, deflate or
// LZW with the horizontal predictor for greys and colour. Safe on any
// thread: the encoder writes into a TIFF in memory of its own. Throws
// ExportError naming the page.
EncodedPage encodePage(const QImage& drawn, PageForm form, TiffCompression compression, std::size_t pageNumber);

// Writes a compressed page into `tiff` as its page `number` (0-based) of
// `count`, at `dpi`, as fax and archive viewers expect: a page of its own,
// with its number and the page count.
void writeEncodedPage(TIFF* tiff, const EncodedPage& page, std::size_t number, std::size_t count, int dpi);

} // namespace kestros::reports
