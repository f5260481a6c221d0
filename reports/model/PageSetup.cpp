/*
 * Works out page sizes from the paper, its orientation and the margins. The table gives portrait
 * millimetres, the paper methods swap the sides for landscape, and the printable methods take the
 * margins off that result before converting to report units.
 */
#include "reports/model/PageSetup.h"

#include "reports/model/Units.h"

namespace kestros::reports {

PaperDimensions paperDimensions(PaperSize size) {
    switch (size) {
    case PaperSize::A3:
        return {297, 420};
    case PaperSize::A5:
        return {148, 210};
    case PaperSize::Letter:
        return {215.9, 279.4};
    case PaperSize::Legal:
        return {215.9, 355.6};
    // Custom has no size of its own here and shares A4's, so PageSetup checks for it before
    // asking.
    case PaperSize::A4:
    case PaperSize::Custom:
        break;
    }
    return {210, 297};
}

std::string_view paperName(PaperSize size) {
    switch (size) {
    case PaperSize::A4:
        return "A4";
    case PaperSize::A3:
        return "A3";
    case PaperSize::A5:
        return "A5";
    case PaperSize::Letter:
        return "Letter";
    case PaperSize::Legal:
        return "Legal";
    case PaperSize::Custom:
        break;
    }
    return "Custom";
}

void PageSetup::setPaper(PaperSize size) {
    paper = size;
    // Switching to Custom keeps the stored width and height as its starting size.
    if (size == PaperSize::Custom)
        return;
    const PaperDimensions d = paperDimensions(size);
    widthMm = d.widthMm;
    heightMm = d.heightMm;
}

double PageSetup::paperWidthMm() const {
    const double w = paper == PaperSize::Custom ? widthMm : paperDimensions(paper).widthMm;
    const double h = paper == PaperSize::Custom ? heightMm : paperDimensions(paper).heightMm;
    return orientation == Orientation::Portrait ? w : h;
}

double PageSetup::paperHeightMm() const {
    const double w = paper == PaperSize::Custom ? widthMm : paperDimensions(paper).widthMm;
    const double h = paper == PaperSize::Custom ? heightMm : paperDimensions(paper).heightMm;
    return orientation == Orientation::Portrait ? h : w;
}

// Margins belong to the page as turned: Letter landscape with 10 mm each side leaves 279.4 - 20 =
// 259.4 mm.
double PageSetup::printableWidth() const { return mmToUnits(paperWidthMm() - margins.left - margins.right); }

double PageSetup::printableHeight() const { return mmToUnits(paperHeightMm() - margins.top - margins.bottom); }

} // namespace kestros::reports
