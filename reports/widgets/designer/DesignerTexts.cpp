/*
 * Supplies the Portuguese texts for the kinds of band and for the designer's title.
 */
#include "reports/widgets/designer/DesignerTexts.h"

namespace kestros::reports {

QString bandKindTitle(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("Título do relatório");
    case BandKind::PageHeader:
        return QStringLiteral("Cabeçalho de página");
    case BandKind::MasterData:
        return QStringLiteral("Dados mestre");
    case BandKind::ReportSummary:
        return QStringLiteral("Sumário do relatório");
    case BandKind::PageFooter:
        // With no default in the switch, compilers can warn of a kind left out; such a kind would
        // get the footer's title.
        break;
    }
    return QStringLiteral("Rodapé de página");
}

QString designerTitle() { return QStringLiteral("Designer de relatórios"); }

} // namespace kestros::reports
