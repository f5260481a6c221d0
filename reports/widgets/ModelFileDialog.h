#pragma once

#include <QString>

class QWidget;

namespace kestros::reports {

enum class ModelFileAction { Open, Save };

// The file dialog for report models, in our words: "Modelos de relatório
// (*.fr3)" first and chosen, then "Todos os arquivos (*.*)". Opening takes any
// name typed, so that whoever reads the file says in Portuguese when it is not
// there; saving adds ".fr3" to a name without a suffix. Returns the name
// chosen, or an empty one when the user cancelled. Modal over `parent`.
QString chooseModelFile(QWidget* parent, ModelFileAction action, const QString& current = {});

QString modelFileTypes();

} // namespace kestros::reports
