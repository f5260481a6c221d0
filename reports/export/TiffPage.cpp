#include "reports/export/TiffPage.h"

#include "reports/output/ExportError.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

namespace kestros::reports {
namespace {

[[noreturn]] void fail(std::size_t page) {
    throw ExportError("Não foi possível escrever a página " + std::to_string(page + 1) + " do TIFF.");
}

// Darker than half-way is ink: a page drawn with smoothed edges keeps its
// strokes about as thick as they were drawn.
constexpr int kInk = 128;

// A page drawn in the painter's own format as rows of bits, 1 for ink (the
// "min is white" of fax pages), first pixel in the high bit. Each row is
// read into a byte a pixel first, which the compiler does many at a time,
// then eight bytes become one by a multiplication that moves each byte's low
// bit into place.
std::vector<unsigned char> packedBits(const QImage& image) {
    const int width = image.width();
    const auto rowBytes = static_cast<std::size_t>((width + 7) / 8);
    std::vector<unsigned char> bits(rowBytes * static_cast<std::size_t>(image.height()));
    std::vector<unsigned char> ink(rowBytes * 8, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            ink[static_cast<std::size_t>(x)] = static_cast<unsigned char>(qGreen(pixels[x]) < kInk);
        unsigned char* out = bits.data() + rowBytes * static_cast<std::size_t>(y);
        for (std::size_t b = 0; b < rowBytes; ++b) {
            const unsigned char* eight = ink.data() + 8 * b;
            if constexpr (std::endian::native == std::endian::little) {
                std::uint64_t v = 0;
                std::memcpy(&v, eight, 8);
                out[b] = static_cast<unsigned char>((v * 0x8040201008040201ull) >> 56);
            } else {
                unsigned byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte = (byte << 1) | eight[k];
                out[b] = static_cast<unsigned char>(byte);
            }
        }
    }
    return bits;
}

// A TIFF written into memory, where libtiff's encoders leave a page's strips.
class MemoryTiff {
public:
    MemoryTiff() {
        tiff_ = TIFFClientOpen("page", "w", this, &MemoryTiff::read, &MemoryTiff::write, &MemoryTiff::seek,
                               &MemoryTiff::close, &MemoryTiff::size, &MemoryTiff::map, &MemoryTiff::unmap);
    }
    ~MemoryTiff() {
        if (tiff_)
            TIFFCleanup(tiff_); // frees it without writing a directory nobody reads
    }
    MemoryTiff(const MemoryTiff&) = delete;
    MemoryTiff& operator=(const MemoryTiff&) = delete;

    TIFF* tiff() const { return tiff_; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    static MemoryTiff& of(thandle_t h) { return *static_cast<MemoryTiff*>(h); }
    static tmsize_t read(thandle_t h, void* data, tmsize_t n) {
        MemoryTiff& m = of(h);
        const toff_t available = m.at_ < m.bytes_.size() ? m.bytes_.size() - m.at_ : 0;
        const auto count = static_cast<std::size_t>(std::min<toff_t>(available, static_cast<toff_t>(n)));
        std::memcpy(data, m.bytes_.data() + m.at_, count);
        m.at_ += count;
        return static_cast<tmsize_t>(count);
    }
    static tmsize_t write(thandle_t h, void* data, tmsize_t n) {
        MemoryTiff& m = of(h);
        const auto count = static_cast<std::size_t>(n);
        if (m.at_ + count > m.bytes_.size())
            m.bytes_.resize(static_cast<std::size_t>(m.at_ + count));
        std::memcpy(m.bytes_.data() + m.at_, data, count);
        m.at_ += count;
        return n;
    }
    static toff_t seek(thandle_t h, toff_t offset, int whence) {
        MemoryTiff& m = of(h);
        if (whence == SEEK_CUR)
            offset += m.at_;
        else if (whence == SEEK_END)
            offset += m.bytes_.size();
        m.at_ = offset;
        return m.at_;
    }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t h) { return of(h).bytes_.size(); }
    static int map(thandle_t, void**, toff_t*) { return 0; }
    static void unmap(thandle_t, void*, toff_t) {}

    TIFF* tiff_ = nullptr;
    std::vector<unsigned char> bytes_;
    toff_t at_ = 0;
};

std::uint16_t samplesOf(PageForm form) { return form == PageForm::Colour ? 3 : 1; }

// The fields that say how a page's strips are to be read: the same in the
// encoder's TIFF and in the file.
void setLayout(TIFF* tiff, const EncodedPage& page) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samplesOf(page.form));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.form == PageForm::Bilevel ? 1 : 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 page.form == PageForm::Bilevel ? PHOTOMETRIC_MINISWHITE
                 : page.form == PageForm::Grey  ? PHOTOMETRIC_MINISBLACK
                                                : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
    if (page.form != PageForm::Bilevel)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.rowsPerStrip);
}

// Strips of about 64 KB drawn, which readers take in one piece; a black and
// white page is one strip, as fax readers like it.
std::uint32_t rowsPerStrip(const EncodedPage& page) {
    if (page.form == PageForm::Bilevel)
        return page.height;
    const std::uint32_t rowBytes = page.width * samplesOf(page.form);
    return std::clamp<std::uint32_t>(65536 / std::max<std::uint32_t>(rowBytes, 1), 1, page.height);
}

} // namespace

PageForm formOf(PageTone tone, TiffCompression compression) {
    if (compression == TiffCompression::Group4 ||
        (compression == TiffCompression::Automatic && tone == PageTone::BlackAndWhite))
        return PageForm::Bilevel;
    return tone == PageTone::Colour ? PageForm::Colour : PageForm::Grey;
}

QImage::Format drawnFormat(PageForm form) {
    switch (form) {
    case PageForm::Bilevel:
        break; // packed to bits after: the fastest format to draw into
    case PageForm::Grey:
        return QImage::Format_Grayscale8;
    case PageForm::Colour:
        return QImage::Format_RGB888;
    }
    return QImage::Format_ARGB32_Premultiplied;
}

EncodedPage encodePage(const QImage& drawn, PageForm form, TiffCompression compression, std::size_t pageNumber) {
    EncodedPage page;
    page.form = form;
    page.width = static_cast<std::uint32_t>(drawn.width());
    page.height = static_cast<std::uint32_t>(drawn.height());
    page.compression = form == PageForm::Bilevel                 ? COMPRESSION_CCITTFAX4
                       : compression == TiffCompression::Deflate ? COMPRESSION_ADOBE_DEFLATE
                                                                 : COMPRESSION_LZW;
    page.rowsPerStrip = rowsPerStrip(page);
    MemoryTiff memory;
    if (!memory.tiff())
        fail(pageNumber);
    setLayout(memory.tiff(), page);
    if (form == PageForm::Bilevel) {
        std::vector<unsigned char> bits = packedBits(drawn);
        if (TIFFWriteEncodedStrip(memory.tiff(), 0, bits.data(), static_cast<tmsize_t>(bits.size())) < 0)
            fail(pageNumber);
    } else {
        // The strip's rows side by side, without the image's padding; the
        // predictor works on the copy in place.
        const std::size_t rowBytes = std::size_t{page.width} * samplesOf(form);
        std::vector<unsigned char> strip;
        for (std::uint32_t first = 0, s = 0; first < page.height; first += page.rowsPerStrip, ++s) {
            const std::uint32_t rows = std::min(page.rowsPerStrip, page.height - first);
            strip.resize(rowBytes * rows);
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(strip.data() + rowBytes * r, drawn.constScanLine(static_cast<int>(first + r)), rowBytes);
            if (TIFFWriteEncodedStrip(memory.tiff(), s, strip.data(), static_cast<tmsize_t>(strip.size())) < 0)
                fail(pageNumber);
        }
    }
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    if (!TIFFGetField(memory.tiff(), TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(memory.tiff(), TIFFTAG_STRIPBYTECOUNTS, &counts))
        fail(pageNumber);
    const std::vector<unsigned char>& bytes = memory.bytes();
    for (std::uint32_t s = 0; s < TIFFNumberOfStrips(memory.tiff()); ++s) {
        if (offsets[s] + counts[s] > bytes.size())
            fail(pageNumber);
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(offsets[s]);
        page.strips.emplace_back(from, from + static_cast<std::ptrdiff_t>(counts[s]));
    }
    return page;
}

void writeEncodedPage(TIFF* tiff, const EncodedPage& page, std::size_t number, std::size_t count, int dpi) {
    setLayout(tiff, page);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(count));
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Kestros");
    for (std::size_t s = 0; s < page.strips.size(); ++s) {
        // libtiff reads the data; its signature wants it writable.
        auto* data = const_cast<unsigned char*>(page.strips[s].data());
        if (TIFFWriteRawStrip(tiff, static_cast<std::uint32_t>(s), data, static_cast<tmsize_t>(page.strips[s].size())) < 0)
            fail(number);
    }
    if (!TIFFWriteDirectory(tiff))
        fail(number);
}

} // namespace kestros::reports
