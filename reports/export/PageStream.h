#pragma once

#include "reports/export/Exporter.h"

#include <QSaveFile>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kestros::reports {

// The loop of the exports that write one file page after page: opens `file`
// (whole or nothing), writes `head`, the bytes of each of `count` pages as
// `page(i)` gives them, and `tail`, and keeps the file. After each page the
// progress may stop the export, which then leaves no file. Throws
// ExportError when the file cannot be made or written.
ExportResult writePageByPage(QSaveFile& file, std::string_view head, std::size_t count,
                             const std::function<std::string(std::size_t i)>& page, std::string_view tail,
                             ExportProgress* progress);

} // namespace kestros::reports
