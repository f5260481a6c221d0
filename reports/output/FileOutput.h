#pragma once

#include "reports/output/ExportProgress.h"

#include <QSaveFile>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Files that reports write, each whole or not at all: what the exports and
// the saved prepared report share.
namespace kestros::reports {

// Opens a file to be written whole or not at all; throws ExportError naming
// the file when it cannot be opened.
void openForExport(QSaveFile& file);
// Keeps the file; throws ExportError when it cannot be written.
void commitExport(QSaveFile& file);

// Reports a page and tells whether to go on.
bool goOn(ExportProgress* progress, std::size_t done, std::size_t total);

// The loop of the exports that write one file page after page: opens `file`
// (whole or nothing), writes `head`, the bytes of each of `count` pages as
// `page(i)` gives them, and `tail`, and keeps the file. After each page the
// progress may stop the export, which then leaves no file. Throws
// ExportError when the file cannot be made or written.
ExportResult writePageByPage(QSaveFile& file, std::string_view head, std::size_t count,
                             const std::function<std::string(std::size_t i)>& page, std::string_view tail,
                             ExportProgress* progress);

} // namespace kestros::reports
