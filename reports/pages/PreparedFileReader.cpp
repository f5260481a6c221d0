/*
 * Rebuilds a prepared report from a twelve-byte head, a compressed layout block and one compressed
 * block per page. BlockReader takes the blocks off the device in file order and inflates them;
 * layoutOf and readPage then parse the bytes through a ByteReader, field by field in the order the
 * writer put them. The layout has to come first, because pages are checked against its band
 * templates and add their texts to its strings. The parsing helpers throw BadBlock without knowing
 * where they stand, and readPreparedReport turns that, or a PacketError, into a ReportError that
 * names the block.
 */
#include "reports/pages/PreparedFileFormat_p.h"
#include "reports/pages/PreparedReportFile.h"

#include "data/packet/ByteReader.h"
#include "data/packet/PacketError.h"
#include "reports/model/ReportErrors.h"

#include <QFile>

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace kestros::reports {
namespace {

using packet::ByteReader;

// A fault in what a block holds; the caller adds where the block stands.
struct BadBlock {
    // The field label handed to bad(), shown to the user after the name of the block.
    std::string detail;
};

[[noreturn]] void bad(std::string detail) { throw BadBlock{std::move(detail)}; }

// Accepts 0 to count - 1, so the cast yields no value past the last enumerator. The count has to
// follow the enum: ObjectKind passes 2, so 0 and 1 are read and 2 is refused.
template <typename E> E enumOf(ByteReader& in, std::uint8_t count, const char* what) {
    const auto v = in.number<std::uint8_t>(what);
    if (v >= count)
        bad(what);
    return static_cast<E>(v);
}

// A byte above 1 counts as damage instead of reading as true.
bool flag(ByteReader& in, const char* what) {
    const auto v = in.number<std::uint8_t>(what);
    if (v > 1)
        bad(what);
    return v == 1;
}

// Sizes and places stay within a sheet of paper many metres wide.
double measure(ByteReader& in, const char* what, double min = -1e6, double max = 1e6) {
    const auto v = in.number<double>(what);
    // NaN compares false with both limits and would slip through the range test, hence the
    // separate check for finite values.
    if (!std::isfinite(v) || v < min || v > max)
        bad(what);
    return v;
}

// The result owns its characters, so it can outlive the buffer of the block it was read from.
std::string text(ByteReader& in, const char* what) {
    const auto length = in.number<std::uint32_t>(what);
    return std::string(in.bytes(length, what));
}

Rgb rgb(ByteReader& in) {
    Rgb c;
    c.red = in.number<std::uint8_t>("cor");
    c.green = in.number<std::uint8_t>("cor");
    c.blue = in.number<std::uint8_t>("cor");
    return c;
}

FontSpec font(ByteReader& in) {
    FontSpec f;
    f.family = text(in, "fonte");
    f.size = measure(in, "tamanho da fonte", 0.1, 2000);
    const auto flags = in.number<std::uint8_t>("estilo da fonte");
    // Three bits are in use, so 7 is the largest value: 5 means bold (1) and underline (4) without
    // italic (2).
    if (flags > 7)
        bad("estilo da fonte");
    f.bold = flags & 1;
    f.italic = flags & 2;
    f.underline = flags & 4;
    f.colour = rgb(in);
    return f;
}

FrameLine frameLine(ByteReader& in) {
    FrameLine l;
    l.visible = flag(in, "moldura");
    l.width = measure(in, "moldura", 0, 1000);
    l.colour = rgb(in);
    return l;
}

// Reads the same fields for texts and lines, so the record has one shape whatever its kind.
// Constant text is not part of it: constantText stays kNone and the texts come from the page
// blocks.
ObjectTemplate object(ByteReader& in, std::size_t styles) {
    ObjectTemplate o;
    o.kind = enumOf<ObjectKind>(in, 2, "tipo de objeto");
    o.name = text(in, "nome de objeto");
    o.box.left = measure(in, "posição de objeto");
    o.box.top = measure(in, "posição de objeto");
    o.box.width = measure(in, "tamanho de objeto", 0);
    o.box.height = measure(in, "tamanho de objeto", 0);
    o.anchor = enumOf<BandAnchor>(in, 5, "âncora de objeto");
    o.autoWidth = flag(in, "largura de objeto");
    o.style = in.number<std::uint16_t>("estilo de objeto");
    // Checked against the styles already read, which is why they precede the bands in the block.
    if (o.style >= styles)
        bad("estilo de objeto");
    o.hAlign = enumOf<HAlign>(in, 3, "alinhamento");
    o.vAlign = enumOf<VAlign>(in, 3, "alinhamento");
    o.wordWrap = flag(in, "quebra de linha");
    o.clipped = flag(in, "corte do texto");
    o.padding.x = measure(in, "margem interna", 0, 1000);
    o.padding.y = measure(in, "margem interna", 0, 1000);
    for (FrameLine* l : {&o.frame.top, &o.frame.bottom, &o.frame.left, &o.frame.right})
        *l = frameLine(in);
    o.lineWidth = measure(in, "espessura de linha", 0, 1000);
    o.colour = rgb(in);
    return o;
}

// Carries the page count beside the report's own layout, which has no place for it; the count says
// how many blocks follow.
struct Layout {
    PreparedReport::Layout layout;
    std::uint32_t pages = 0;
};

Layout layoutOf(ByteReader& in) {
    Layout out;
    PreparedReport::Layout& l = out.layout;
    l.page.name = text(in, "página");
    l.page.paper = enumOf<PaperSize>(in, 6, "papel");
    l.page.widthMm = measure(in, "papel", 1, 10000);
    l.page.heightMm = measure(in, "papel", 1, 10000);
    l.page.orientation = enumOf<Orientation>(in, 2, "orientação");
    for (double* m : {&l.page.margins.left, &l.page.margins.top, &l.page.margins.right, &l.page.margins.bottom})
        *m = measure(in, "margens", 0, 10000);
    const auto styles = in.number<std::uint32_t>("estilos");
    // Styles are referred to by 16-bit ids, so the count has to fit in that type too.
    if (styles > 0xffff)
        bad("estilos");
    for (std::uint32_t i = 0; i < styles; ++i) {
        PreparedStyle s;
        s.font = font(in);
        const bool filled = flag(in, "preenchimento");
        // The colour is stored even for a style without fill, so it must be read before the flag
        // decides whether to keep it; otherwise the next field would start three bytes early.
        const Rgb fill = rgb(in);
        if (filled)
            s.fill = fill;
        l.styles.push_back(std::move(s));
    }
    const auto bands = in.number<std::uint32_t>("bandas");
    // A band instance names its template in 16 bits.
    if (bands > 0xffff)
        bad("bandas");
    for (std::uint32_t i = 0; i < bands; ++i) {
        BandTemplate b;
        b.kind = enumOf<BandKind>(in, kBandKindCount, "tipo de banda");
        b.name = text(in, "nome de banda");
        b.left = measure(in, "banda");
        b.width = measure(in, "banda", 0);
        b.height = measure(in, "banda", 0);
        const auto objects = in.number<std::uint32_t>("objetos");
        // Object indexes are 16 bits wide as well, and loops elsewhere count objects in a 16-bit
        // variable, which would wrap to 0 before reaching 65536.
        if (objects > 0xffff)
            bad("objetos");
        for (std::uint32_t o = 0; o < objects; ++o)
            b.objects.push_back(object(in, l.styles.size()));
        l.bands.push_back(std::move(b));
    }
    l.rowCount = in.number<std::uint64_t>("linhas");
    out.pages = in.number<std::uint32_t>("páginas");
    // Leftover bytes mean the fields were not read as they were written, even if each one passed
    // its own check.
    if (!in.atEnd())
        bad("bytes a mais");
    return out;
}

// The report keeps its texts in one store of 32-bit offsets.
constexpr std::uint64_t kMaxTextBytes = 0xffffffffull - preparedfile::kMaxBlockBytes;

// One page's band instances, their texts added to the layout's strings.
std::vector<BandInstance> readPage(ByteReader& in, PreparedReport::Layout& layout, std::uint64_t& textBytes) {
    const auto count = in.number<std::uint32_t>("bandas da página");
    // A band takes at least 18 bytes: 8 for top, 4 each for firstRow and rowCount, 2 for the
    // template index. The count is held against that before the vector is sized by it.
    in.requireItems(count, 18, "bandas da página");
    std::vector<BandInstance> bands(count);
    for (BandInstance& b : bands) {
        b.top = measure(in, "posição de banda");
        b.firstRow = in.number<std::uint32_t>("linha");
        b.rowCount = in.number<std::uint32_t>("linhas da banda");
        b.band = in.number<std::uint16_t>("banda");
        if (b.band >= layout.bands.size())
            bad("banda");
        const BandTemplate& t = layout.bands[b.band];
        // A run has at least one row, and only master data may have more.
        if (b.rowCount == 0 || (t.kind != BandKind::MasterData && b.rowCount != 1))
            bad("linhas da banda");
        // Widened before multiplying: 100000 rows of 50000 objects make 5000000000 texts, more
        // than 32 bits hold. Each text has at least its 4-byte length, which gives the check below
        // its item size.
        const std::uint64_t texts = std::uint64_t{b.rowCount} * t.objects.size();
        in.requireItems(texts, 4, "textos");
        for (std::uint64_t i = 0; i < texts; ++i) {
            const auto length = in.number<std::uint32_t>("texto");
            // The total runs over all pages of the file, and is tested before the text is added to
            // the store.
            textBytes += length;
            if (textBytes > kMaxTextBytes)
                bad("textos demais");
            const StringArena::Id id = layout.strings.add(in.bytes(length, "texto"));
            // Only the first id is kept. The others are found by counting on from it, row by row
            // and object by object, so nothing else may be added to the strings in the middle of
            // an instance.
            if (i == 0)
                b.storedTexts = id;
        }
    }
    if (!in.atEnd())
        bad("bytes a mais");
    return bands;
}

// Reads blocks one at a time from the open file.
class BlockReader {
public:
    // Keeps references to both arguments, so the device and the name must outlive the reader.
    BlockReader(QIODevice& file, const std::string& name) : file_(file), name_(name) {}

    std::string next(const std::string& place) {
        const QByteArray lengths = file_.read(8);
        if (lengths.size() != 8)
            damaged(place, "o arquivo termina antes dela");
        // The compressed length comes first, then the inflated one. With 100 compressed bytes the
        // block may claim at most 100 * 1032 + 64 = 103264 inflated ones.
        std::uint32_t packed = 0, raw = 0;
        std::memcpy(&packed, lengths.constData(), 4);
        std::memcpy(&raw, lengths.constData() + 4, 4);
        // zlib never inflates a byte to more than 1032: a block claiming more
        // is damaged, and is refused before room is made for it.
        if (raw > preparedfile::kMaxBlockBytes || packed > file_.size() - file_.pos() ||
            raw > std::uint64_t{packed} * 1032 + 64)
            damaged(place, "tamanho impossível");
        const QByteArray compressed = file_.read(packed);
        std::string out(raw, '\0');
        // Goes in as the room available and comes back as the bytes produced. A stream that
        // inflates to fewer bytes than claimed still returns Z_OK, so the two are compared as
        // well.
        uLongf length = raw;
        if (compressed.size() != static_cast<qsizetype>(packed) ||
            uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(compressed.constData()), packed) != Z_OK ||
            length != raw)
            damaged(place, "dados compactados inválidos");
        return out;
    }

    bool atEnd() const { return file_.atEnd(); }

    // Being noreturn, it can end a catch handler in readPreparedReport without a return statement
    // after it.
    [[noreturn]] void damaged(const std::string& place, const std::string& detail) const {
        throw ReportError("O arquivo " + name_ + " está danificado (" + place + ": " + detail + ").");
    }

private:
    QIODevice& file_;
    const std::string& name_;
};

} // namespace

std::shared_ptr<PreparedReport> loadPreparedReport(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError("Não foi possível abrir o arquivo " + fileName.toStdString() + ".");
    return readPreparedReport(file, fileName.toStdString());
}

std::shared_ptr<PreparedReport> readPreparedReport(QIODevice& file, const std::string& name) {
    // Eight bytes of magic, two of version and two of flags; a shorter file is refused with the
    // same message as a foreign one.
    const QByteArray head = file.read(12);
    if (head.size() < 12 || std::memcmp(head.constData(), preparedfile::kMagic, sizeof preparedfile::kMagic) != 0)
        throw ReportError("O arquivo " + name + " não é um relatório preparado do Kestros.");
    std::uint16_t version = 0;
    std::memcpy(&version, head.constData() + 8, 2);
    // Decided before a block is read, so a newer format is reported as such and not as damage.
    if (version > preparedfile::kVersion)
        throw ReportError("O arquivo " + name + " foi gravado por uma versão mais nova do Kestros.");
    if (version == 0)
        throw ReportError("O arquivo " + name + " não é um relatório preparado do Kestros.");

    BlockReader blocks(file, name);
    // Set before each block is read, because the handlers at the end use it to say where the fault
    // lies.
    std::string place = "cabeçalho";
    try {
        const std::string layoutBytes = blocks.next(place);
        ByteReader layoutIn(layoutBytes);
        Layout layout = layoutOf(layoutIn);
        // Every text goes into the layout's strings before the report is
        // made from it, so the pages are read first.
        std::vector<std::vector<BandInstance>> pages;
        std::uint64_t textBytes = 0;
        for (std::uint32_t p = 0; p < layout.pages; ++p) {
            place = "página " + std::to_string(p + 1);
            const std::string pageBytes = blocks.next(place);
            ByteReader in(pageBytes);
            pages.push_back(readPage(in, layout.layout, textBytes));
        }
        // The page count in the layout and the end of the file have to agree; a surplus block is
        // an error too.
        if (!blocks.atEnd())
            blocks.damaged("fim", "bytes depois da última página");
        // The layout is moved away here, so no text can be added through it afterwards. The pages
        // go in next, and finish comes last because it declares the report complete.
        auto report = std::make_shared<PreparedReport>(std::move(layout.layout));
        report->setExpectedPageCount(pages.size());
        for (const auto& bands : pages)
            report->addPage(bands);
        report->finish(PreparationState::Complete);
        return report;
    } catch (const BadBlock& b) {
        blocks.damaged(place, b.detail);
    } catch (const PacketError&) {
        blocks.damaged(place, "termina antes do fim");
    }
}

} // namespace kestros::reports
