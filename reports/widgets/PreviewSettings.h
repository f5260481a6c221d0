#pragma once

#include "reports/export/Exporter.h"

#include <cstdint>
#include <map>
#include <optional>

namespace kestros::reports {

enum class ZoomMode : std::uint8_t { Percent, PageWidth, WholePage };

// How the preview opens and what it remembers between runs of its report:
// the user's own choices (the tools dialog) and the last settings of each
// export, which the quick export reuses. Plain data.
struct PreviewSettings {
    bool modal = true;
    bool maximised = true;
    ZoomMode zoomMode = ZoomMode::Percent;
    double zoomPercent = 100;
    bool outlineVisible = false;
    bool findCaseSensitive = false;
    bool findWholeWords = false;
    std::map<ExportFormat, ExportOptions> lastExport;
};

} // namespace kestros::reports
