#pragma once

#include "reports/model/Report.h"
#include "reports/model/Units.h"

#include <string>
#include <utility>
#include <vector>

namespace kestros::test {

// A layout shaped like the list report of the ledger's grid: Letter
// landscape, a page header with a centred title and subtitle over a row of
// bold, bottom-lined column titles, a master data band with one field per
// column over "QryReport", and a page footer with the page number and the
// time of printing. Columns stand 5 units apart, as the grid's do.
inline reports::Report listLikeLayout(int columnCopies = 1) {
    using namespace reports;
    static const std::vector<std::pair<const char*, double>> kColumns = {
        {"DATA", 70},     {"HORA", 60},      {"CODIGO_FAVORECIDO", 60}, {"LOTE", 50},
        {"HISTORICO", 425}, {"VALOR", 90},   {"USUARIO", 80},           {"DOCUMENTO", 80},
        {"VENDA", 80},    {"MOTORISTA", 80}, {"CENTRO_CUSTO", 120},     {"CODDH", 150}};
    Report r;
    r.name = "Listagem";
    r.page.setPaper(PaperSize::Letter);
    r.page.orientation = Orientation::Landscape;
    const double w = r.page.printableWidth() - 75.6;
    Band header{BandKind::PageHeader, "PageHeader1", 100, 0, w, "", {}};
    Band data{BandKind::MasterData, "MasterData1", 20, 0, std::nullopt, "QryReport", {}};
    Band footer{BandKind::PageFooter, "PageFooter1", 20, 0, w, "", {}};

    TextObject title;
    title.name = "Title";
    title.text = "Kestros";
    title.box = Box{0, 4, 200, 24};
    title.anchor = BandAnchor::Center;
    title.autoWidth = true;
    title.hAlign = HAlign::Center;
    title.font = FontSpec{};
    title.font->size = 16;
    title.font->bold = true;
    header.objects.push_back(title);
    TextObject subtitle = title;
    subtitle.name = "Subtitle";
    subtitle.text = "Período: 01/03/2024 até 31/03/2024 - Favorecido: TODOS";
    subtitle.box = Box{0, 28, 400, 16};
    subtitle.font.reset();
    header.objects.push_back(subtitle);

    double x = 0;
    int n = 0;
    for (int copy = 0; copy < columnCopies; ++copy)
        for (const auto& [field, width] : kColumns) {
            ++n;
            TextObject caption;
            caption.name = "Caption" + std::to_string(n);
            caption.text = field;
            caption.box = Box{x, 78, width, 20};
            caption.font = FontSpec{};
            caption.font->bold = true;
            Frame bottom;
            bottom.bottom.visible = true;
            caption.frame = bottom;
            header.objects.push_back(caption);
            TextObject value;
            value.name = "Field" + std::to_string(n);
            value.text = std::string("[QryReport.\"") + field + "\"]";
            value.box = Box{x, 0, width, 20};
            value.hAlign = width == 90 || width == 80 ? HAlign::Right : HAlign::Left;
            data.objects.push_back(value);
            x += width + 5;
        }

    TextObject page;
    page.name = "PageNumber";
    page.text = "Página [Page#]";
    page.box = Box{w - 100, 0, 100, 20};
    page.anchor = BandAnchor::Right;
    page.autoWidth = true;
    footer.objects.push_back(page);
    TextObject printed = page;
    printed.name = "PrintedAt";
    printed.text = "Emitido em [<Date>] [<Time>]";
    printed.box = Box{0, 0, 200, 20};
    printed.anchor = BandAnchor::Left;
    footer.objects.push_back(printed);

    r.bands = {header, data, footer};
    return r;
}

} // namespace kestros::test
