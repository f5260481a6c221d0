#pragma once

#include <QFileDevice>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPDF;

namespace kestros::reports {

// A PDF document written whole, read back for joining: mapped in place and
// parsed to its last object, which is most of the reading, on the thread
// that makes it. Parts made on different threads may be read at once.
class PdfPart {
public:
    // `file` is open, holds the whole document, and outlives the part.
    // Throws ExportError when it cannot be read as a PDF.
    explicit PdfPart(QFileDevice& file);
    ~PdfPart();
    PdfPart(const PdfPart&) = delete;
    PdfPart& operator=(const PdfPart&) = delete;

    QPDF& pdf() { return *pdf_; }

private:
    std::unique_ptr<QPDF> pdf_; // reads the streams from the mapped file until the end
};

// Joins parts into one document on `out`: the first part keeps its document
// (information, metadata) and every other part's pages follow its own, in
// order. The joined file gets an outline of its pages ("Página 1" …), as the
// preview lists them. Streams are copied as they are, never decoded again.
// `goOn` is asked as the file is written; when it answers false the join
// stops and answers false. Throws ExportError when `out` cannot be written.
// The parts are used up.
bool joinPdfParts(std::vector<std::unique_ptr<PdfPart>> parts, QIODevice& out, const std::function<bool()>& goOn);

} // namespace kestros::reports
