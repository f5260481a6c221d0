#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestros::reports {

enum class PaperSize : std::uint8_t { A4, A3, A5, Letter, Legal, Custom };
enum class Orientation : std::uint8_t { Portrait, Landscape };

struct MarginsMm {
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;
    friend bool operator==(const MarginsMm&, const MarginsMm&) = default;
};

// The paper of a report's page. widthMm and heightMm are the portrait size;
// for a named paper they follow the name (setPaper keeps them in step) and
// only a Custom paper takes them as given.
struct PageSetup {
    std::string name = "Page1";
    PaperSize paper = PaperSize::A4;
    double widthMm = 210;
    double heightMm = 297;
    Orientation orientation = Orientation::Portrait;
    MarginsMm margins;

    void setPaper(PaperSize size);
    double paperWidthMm() const;  // as oriented
    double paperHeightMm() const; // as oriented
    // The area inside the margins, where bands go, in report units.
    double printableWidth() const;
    double printableHeight() const;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct PaperDimensions {
    double widthMm;
    double heightMm;
};
PaperDimensions paperDimensions(PaperSize size); // portrait; Custom gives A4's
std::string_view paperName(PaperSize size);      // "A4", "Letter", … "Custom"

} // namespace kestros::reports
