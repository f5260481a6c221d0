// libFuzzer target for prepared-report files, which users open from anywhere:
// reading any bytes gives a report or a ReportError, never a crash, and every
// page of a report it accepts can be laid out and searched. Pages are laid out
// with fixed metrics, so no fonts (and no application object) are needed.
//
// An input whose first byte is even is a file as it stands. With an odd first
// byte the rest is the file's blocks uncompressed, split at "\xffKPRB": the
// target compresses them behind a good head, so the fuzzer reaches what the
// blocks hold instead of stopping at zlib's checksums.
#include "reports/engine/PageComposer.h"
#include "reports/engine/TextMeasurer.h"
#include "reports/model/ReportErrors.h"
#include "reports/pages/PreparedReportFile.h"
#include "reports/pages/TextFinder.h"

#include <QBuffer>
#include <QByteArray>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void putU32(QByteArray& out, std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

QByteArray fileOfBlocks(const QByteArray& blocks) {
    QByteArray file("KPRE\r\n\x1a\n\x01\x00\x00\x00", 12);
    const QByteArray separator("\xffKPRB");
    qsizetype from = 0;
    while (from <= blocks.size()) {
        qsizetype to = blocks.indexOf(separator, from);
        if (to < 0)
            to = blocks.size();
        const QByteArray raw = blocks.mid(from, to - from);
        uLongf packed = compressBound(static_cast<uLong>(raw.size()));
        QByteArray data(static_cast<qsizetype>(packed), '\0');
        compress(reinterpret_cast<Bytef*>(data.data()), &packed, reinterpret_cast<const Bytef*>(raw.constData()),
                 static_cast<uLong>(raw.size()));
        putU32(file, static_cast<std::uint32_t>(packed));
        putU32(file, static_cast<std::uint32_t>(raw.size()));
        file.append(data.constData(), static_cast<qsizetype>(packed));
        from = to + separator.size();
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 1)
        bytes = fileOfBlocks(bytes);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        const auto report = kestros::reports::readPreparedReport(device, "fuzz.kpr");
        const kestros::reports::FixedTextMeasurer measurer;
        for (std::size_t p = 0; p < report->pageCount() && p < 64; ++p)
            kestros::reports::composePage(*report, p, measurer);
        kestros::reports::TextFinder(*report, QStringLiteral("a")).first();
    } catch (const kestros::reports::ReportError&) {
    }
    return 0;
}
