/*
 * Reads separately drawn PDF documents and joins them into one. Each PdfPart parses its file when
 * built; joinPdfParts then appends the pages of the later parts to the first, adds an outline with
 * an entry per page, and streams the result to the device. The parts stay alive until writing ends
 * and are then freed in parallel, whether the join succeeded, stopped or failed.
 */
#include "reports/export/PdfJoin.h"

#include "reports/output/ExportError.h"

#include <QIODevice>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <thread>

namespace kestros::reports {
namespace {

// Thrown to leave QPDFWriter in the middle of a write. It does not derive from std::exception, so
// the general handler in joinPdfParts cannot mistake a stop for an error.
struct JoinStopped {};

// Where the joined file goes: the device, asking whether to go on as it goes.
class DevicePipeline final : public Pipeline {
public:
    DevicePipeline(QIODevice& out, const std::function<bool()>& goOn)
        : Pipeline("joined PDF", nullptr), out_(out), goOn_(goOn) {}

    void write(unsigned char const* data, size_t length) override {
        written_ += length;
        // The first write asks at once, as nextAsk_ starts at 0. After that it asks each time at
        // least 4 << 20 = 4194304 more bytes have come through.
        if (written_ >= nextAsk_) {
            nextAsk_ = written_ + kAskEvery;
            if (!goOn_())
                throw JoinStopped{};
        }
        if (out_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) !=
            static_cast<qint64>(length))
            throw ExportError("Não foi possível gravar o PDF: " + out_.errorString().toStdString());
    }
    void finish() override {}

private:
    static constexpr std::size_t kAskEvery = 4 << 20;
    // Both are references, so the device and the callback must outlive the pipeline.
    QIODevice& out_;
    const std::function<bool()>& goOn_;
    std::size_t written_ = 0;
    std::size_t nextAsk_ = 0;
};

// Jumps to the top of the page at the zoom the reader has.
QPDFObjectHandle topOf(QPDFPageObjectHelper page) {
    QPDFObjectHandle box = page.getMediaBox();
    // A media box lists left, bottom, right, top, so [0 0 595 842] gives 842. Without four entries
    // the top stays null, which leaves the reader's position unchanged.
    const QPDFObjectHandle top = box.isArray() && box.getArrayNItems() == 4 ? box.getArrayItem(3)
                                                                              : QPDFObjectHandle::newNull();
    return QPDFObjectHandle::newArray({page.getObjectHandle(), QPDFObjectHandle::newName("/XYZ"),
                                       QPDFObjectHandle::newInteger(0), top, QPDFObjectHandle::newNull()});
}

void addPageOutline(QPDF& pdf) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty())
        return;
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    QPDFObjectHandle previous;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Entries point at each other and at the outline root, which PDF does by reference, so
        // each must be an indirect object.
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        // The number is the position in the joined document, counted from 1.
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("Página " + std::to_string(i + 1)));
        item.replaceKey("/Parent", outlines);
        item.replaceKey("/Dest", topOf(pages[i]));
        if (i == 0) {
            outlines.replaceKey("/First", item);
        } else {
            item.replaceKey("/Prev", previous);
            previous.replaceKey("/Next", item);
        }
        previous = item;
    }
    outlines.replaceKey("/Last", previous);
    // A positive count shows the entries unfolded: three pages give 3.
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    pdf.getRoot().replaceKey("/Outlines", outlines);
}

// Freeing a joined document's millions of small objects takes about as long
// as writing it: each part is freed on a thread of its own.
void freeOnThreads(std::vector<std::unique_ptr<PdfPart>>& parts) {
    // A jthread joins when destroyed, so the function returns only after the parts are freed. The
    // moved pointers leave nulls behind in `parts`.
    std::vector<std::jthread> threads;
    for (auto& part : parts)
        threads.emplace_back([p = std::move(part)]() mutable { p.reset(); });
}

} // namespace

PdfPart::PdfPart(QFileDevice& file) : pdf_(std::make_unique<QPDF>()) {
    const qint64 size = file.size();
    // The parsed document reads from this mapping rather than from a copy, so the file must stay
    // open for as long as the part is used. An empty file is never mapped and takes the error
    // path.
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes)
        throw ExportError("Não foi possível ler uma parte do PDF: " + file.errorString().toStdString());
    try {
        pdf_->setSuppressWarnings(true);
        pdf_->processMemoryFile(file.fileName().toStdString().c_str(), reinterpret_cast<const char*>(bytes),
                                static_cast<std::size_t>(size));
        pdf_->getAllObjects(); // parsed here, not while the join copies them
    } catch (const std::exception& e) {
        throw ExportError(std::string("Não foi possível ler uma parte do PDF: ") + e.what());
    }
}

PdfPart::~PdfPart() = default;

bool joinPdfParts(std::vector<std::unique_ptr<PdfPart>> parts, QIODevice& out, const std::function<bool()>& goOn) {
    if (parts.empty())
        throw ExportError("Não há páginas para o PDF.");
    bool written = false;
    try {
        // The first part becomes the result, so its pages need no copying; a single part skips the
        // loop but still gets its outline.
        QPDF& joined = parts.front()->pdf();
        QPDFPageDocumentHelper pages(joined);
        for (std::size_t i = 1; i < parts.size(); ++i)
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(parts[i]->pdf()).getAllPages())
                pages.addPage(page, false);
        addPageOutline(joined);

        // Declared before the writer, which keeps a pointer to it.
        DevicePipeline device(out, goOn);
        QPDFWriter writer(joined);
        writer.setOutputPipeline(&device);
        // Page streams go out as the parts compressed them, without being decoded.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        // Reached only when the writer finishes; a stop leaves it false, which tells the caller to
        // discard the output.
        written = true;
    } catch (const JoinStopped&) {
    } catch (const ExportError&) {
        // Rethrown as it is, so the message about the device is not wrapped in the one below.
        freeOnThreads(parts);
        throw;
    } catch (const std::exception& e) {
        freeOnThreads(parts);
        throw ExportError(std::string("Não foi possível juntar as partes do PDF: ") + e.what());
    }
    freeOnThreads(parts);
    return written;
}

} // namespace kestros::reports
