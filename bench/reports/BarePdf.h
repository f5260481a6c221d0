#pragma once

#include "reports/pages/PageItems.h"
#include "reports/pages/PreparedReport.h"

#include <QString>

#include <vector>

namespace kestros::bench {

// Draws the texts of composed pages with QPdfWriter and QPainter directly, at
// the same places in the same fonts: the floor a PDF export stands on.
void drawTextsToPdf(const reports::PreparedReport& report, const std::vector<reports::PageItems>& pages,
                    const QString& fileName);

} // namespace kestros::bench
