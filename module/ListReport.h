#pragma once

#include "data/format/WorkstationFormat.h"
#include "ledger/MainWindowState.h"

#include <string>

class QWidget;

namespace kestros {

class LedgerGrid;
class MemTable;

// The main window's list report ("Imprimir", "Editar Modelo", "Abrir a Partir
// de Modelo"): the grid as it stands, its title the window's caption and its
// subtitle the period and the payee; the ledger's rows as they stand; the
// workstation's formats; errors of the preview to the module's error handler.
// `modelFile` empty prints the layout made from the grid.
enum class ListReportAction {
    Preview, // prepares the report and shows it in the preview
    Design,  // opens the layout in the report designer
};
void showListReport(const MainWindowState& window, const WorkstationFormat& workstation, const LedgerGrid& grid,
                    const MemTable& ledger, std::string modelFile, ListReportAction action, QWidget* parent);

// The open-file dialog of "Abrir a Partir de Modelo" (UTF-8); empty when the
// user cancelled.
std::string chooseListReportModel(QWidget* parent);

} // namespace kestros
