#pragma once

#include <QImage>

#include <cstddef>

namespace kestros::reports {

class PreparedReport;
class TextMeasurer;
struct PageItems;

// One page drawn by the page painter on white paper, at `dotsPerInch`, as the
// image exports write it. Safe on any thread, with a measurer of its own.
QImage pageImage(const PreparedReport& report, std::size_t pageIndex, int dotsPerInch, const TextMeasurer& measurer,
                 QImage::Format format = QImage::Format_RGB888);
// The same for a page already composed.
QImage pageImage(const PreparedReport& report, const PageItems& page, int dotsPerInch,
                 QImage::Format format = QImage::Format_RGB888);
// The same into `image`, which is made anew only when its size or format
// differs: a page after page export then draws into the same memory.
void drawPageImage(const PreparedReport& report, const PageItems& page, int dotsPerInch, QImage::Format format,
                   QImage& image);

// Resolutions the image exports accept: enough for a thumbnail, not so much
// that one page outgrows memory.
inline constexpr int kMinImageDpi = 36;
inline constexpr int kMaxImageDpi = 600;
// Throws ExportError for a resolution outside them.
void checkImageDpi(int dotsPerInch);

} // namespace kestros::reports
