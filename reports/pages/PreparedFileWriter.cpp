/*
 * Writes a complete prepared report as a binary file: magic, version, flags, a compressed block
 * for the layout, then one for each page. savePreparedReport builds the head in memory and gives
 * writePageByPage a function that makes each page block when its turn comes. Texts go in as
 * resolved strings, so the file needs neither text source nor string arena. The fields carry no
 * tags: their order and widths are the format, and the reader must follow any change.
 */
#include "reports/pages/PreparedFileFormat_p.h"
#include "reports/pages/PreparedReportFile.h"

#include "data/packet/ByteWriter.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"

#include <QSaveFile>

#include <zlib.h>

namespace kestros::reports {
namespace {

using packet::put;

// The length goes in front and no terminator follows. A size over 32 bits would wrap here, but
// block() then refuses the raw bytes, as they pass its limit.
void putString(std::string& out, std::string_view s) {
    put<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
    out.append(s);
}

void putRgb(std::string& out, const Rgb& c) {
    put<std::uint8_t>(out, c.red);
    put<std::uint8_t>(out, c.green);
    put<std::uint8_t>(out, c.blue);
}

void putFont(std::string& out, const FontSpec& f) {
    putString(out, f.family);
    put<double>(out, f.size);
    // One bit for each: bold and underline give 1 | 4 = 5.
    put<std::uint8_t>(out, static_cast<std::uint8_t>((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0)));
    putRgb(out, f.colour);
}

void putFrameLine(std::string& out, const FrameLine& l) {
    put<std::uint8_t>(out, l.visible ? 1 : 0);
    put<double>(out, l.width);
    putRgb(out, l.colour);
}

// constantText is left out, since its id only has meaning in the report's own arena; pageBlock
// writes the text itself for each row.
void putObject(std::string& out, const ObjectTemplate& o) {
    put<std::uint8_t>(out, static_cast<std::uint8_t>(o.kind));
    putString(out, o.name);
    for (const double v : {o.box.left, o.box.top, o.box.width, o.box.height})
        put<double>(out, v);
    put<std::uint8_t>(out, static_cast<std::uint8_t>(o.anchor));
    put<std::uint8_t>(out, o.autoWidth ? 1 : 0);
    put<std::uint16_t>(out, o.style);
    put<std::uint8_t>(out, static_cast<std::uint8_t>(o.hAlign));
    put<std::uint8_t>(out, static_cast<std::uint8_t>(o.vAlign));
    put<std::uint8_t>(out, o.wordWrap ? 1 : 0);
    put<std::uint8_t>(out, o.clipped ? 1 : 0);
    put<double>(out, o.padding.x);
    put<double>(out, o.padding.y);
    for (const FrameLine* l : {&o.frame.top, &o.frame.bottom, &o.frame.left, &o.frame.right})
        putFrameLine(out, *l);
    put<double>(out, o.lineWidth);
    putRgb(out, o.colour);
}

std::string layoutBlock(const PreparedReport& report, std::size_t pages) {
    std::string out;
    const PageSetup& p = report.page();
    putString(out, p.name);
    put<std::uint8_t>(out, static_cast<std::uint8_t>(p.paper));
    put<double>(out, p.widthMm);
    put<double>(out, p.heightMm);
    put<std::uint8_t>(out, static_cast<std::uint8_t>(p.orientation));
    for (const double m : {p.margins.left, p.margins.top, p.margins.right, p.margins.bottom})
        put<double>(out, m);
    // Styles are written without ids, so their order must stay that of the report for the style
    // numbers in putObject to fit.
    put<std::uint32_t>(out, static_cast<std::uint32_t>(report.styles().size()));
    for (const PreparedStyle& s : report.styles()) {
        putFont(out, s.font);
        put<std::uint8_t>(out, s.fill ? 1 : 0);
        // Written even without a fill, so that each style has the same fields; the byte before
        // tells whether the colour counts.
        putRgb(out, s.fill.value_or(Rgb{}));
    }
    put<std::uint32_t>(out, static_cast<std::uint32_t>(report.bands().size()));
    for (const BandTemplate& b : report.bands()) {
        put<std::uint8_t>(out, static_cast<std::uint8_t>(b.kind));
        putString(out, b.name);
        put<double>(out, b.left);
        put<double>(out, b.width);
        put<double>(out, b.height);
        put<std::uint32_t>(out, static_cast<std::uint32_t>(b.objects.size()));
        for (const ObjectTemplate& o : b.objects)
            putObject(out, o);
    }
    put<std::uint64_t>(out, report.rowCount());
    put<std::uint32_t>(out, static_cast<std::uint32_t>(pages));
    return out;
}

std::string pageBlock(const PreparedReport& report, std::size_t index) {
    std::string out;
    const PageContent page = report.pageContent(index);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(page.bands.size()));
    std::string text;
    for (std::uint32_t i = 0; i < page.bands.size(); ++i) {
        const BandInstance& b = page.bands[i];
        put<double>(out, b.top);
        put<std::uint32_t>(out, b.firstRow);
        put<std::uint32_t>(out, b.rowCount);
        put<std::uint16_t>(out, b.band);
        // The number of strings is not written, as it follows from rowCount and the band's
        // template in the layout block: 50 rows of 6 objects make 300. An object without text
        // still gets an empty string, which keeps the positions regular.
        const std::size_t objects = report.bands()[b.band].objects.size();
        for (std::uint32_t r = 0; r < b.rowCount; ++r)
            for (std::uint16_t o = 0; o < objects; ++o) {
                text.clear();
                report.appendText(page, ItemRef{i, r, o}, text);
                putString(out, text);
            }
    }
    return out;
}

// A block as the file holds it: its lengths, then its zlib stream.
std::string block(const std::string& raw) {
    if (raw.size() > preparedfile::kMaxBlockBytes)
        throw ExportError("Uma página do relatório é grande demais para ser gravada.");
    // compress2 takes the room available in packed and sets it to the bytes used, hence the resize
    // after it. The 8 bytes in front are kept for the lengths, filled in once known.
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::string out(8 + packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 8), &packed, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw ExportError("Não foi possível compactar o relatório.");
    out.resize(8 + packed);
    std::string lengths;
    put<std::uint32_t>(lengths, static_cast<std::uint32_t>(packed));
    put<std::uint32_t>(lengths, static_cast<std::uint32_t>(raw.size()));
    return out.replace(0, 8, lengths);
}

} // namespace

ExportResult savePreparedReport(const PreparedReport& report, const QString& fileName, ExportProgress* progress) {
    // Waits for the preparation and throws if it did not complete or made no page. This and the
    // layout block come before the file is opened, so a failure here touches nothing on disk.
    const std::vector<std::size_t> pages = pagesToExport(report, PageRange{});
    std::string head(preparedfile::kMagic, sizeof preparedfile::kMagic);
    put<std::uint16_t>(head, preparedfile::kVersion);
    put<std::uint16_t>(head, 0); // flags, none yet
    head += block(layoutBlock(report, pages.size()));
    QSaveFile file(fileName);
    return writePageByPage(
        file, head, pages.size(), [&](std::size_t i) { return block(pageBlock(report, pages[i])); }, {}, progress);
}

} // namespace kestros::reports
