/*
 * Carries out band edits on the document and reverses them, finding the band by its kind
 * throughout. Adding and removing mirror each other: one inserts a band it holds and takes it out
 * on undo, the other takes a band out and holds it for undo.
 */
#include "reports/widgets/designer/commands/BandCommands.h"

#include "reports/widgets/designer/DesignerTexts.h"

#include <algorithm>

namespace kestros::reports {

BandHeightCommand::BandHeightCommand(DesignDocument& document, BandKind kind, double from, double to)
    : QUndoCommand(QStringLiteral("altura da banda")), document_(document), kind_(kind), from_(from), to_(to) {}

BandSettingsCommand::BandSettingsCommand(DesignDocument& document, BandKind kind, BandSettings from, BandSettings to)
    : QUndoCommand(QStringLiteral("propriedades da banda")), document_(document), kind_(kind),
      from_(std::move(from)), to_(std::move(to)) {}

void BandSettingsCommand::apply(const BandSettings& s) {
    // The band is addressed by kind, so changing its name does not affect the height call that
    // follows.
    document_.setBandSettings(kind_, s.name, s.dataAlias);
    document_.setBandHeight(kind_, s.height);
}

AddBandCommand::AddBandCommand(DesignDocument& document, Band band)
    : QUndoCommand(QStringLiteral("inserir ") + bandKindTitle(band.kind).toLower()), document_(document),
      band_(std::move(band)) {}

// The index is asked for at each redo, from the bands the document has at that moment.
void AddBandCommand::redo() { document_.insertBand(document_.bandInsertIndex(band_.kind), band_); }
void AddBandCommand::undo() { document_.takeBand(band_.kind); }

RemoveBandCommand::RemoveBandCommand(DesignDocument& document, BandKind kind)
    : QUndoCommand(QStringLiteral("remover ") + bandKindTitle(kind).toLower()), document_(document) {
    const std::vector<Band>& bands = document.report().bands;
    const auto it = std::find_if(bands.begin(), bands.end(), [kind](const Band& b) { return b.kind == kind; });
    if (it != bands.end()) {
        band_ = *it;
        index_ = static_cast<int>(it - bands.begin());
    }
    // Set even if no band was found, because redo() looks the band up by this kind.
    band_.kind = kind;
}

// Keeps the band exactly as it was taken, for undo() to put back.
void RemoveBandCommand::redo() { band_ = document_.takeBand(band_.kind); }
void RemoveBandCommand::undo() { document_.insertBand(index_, band_); }

} // namespace kestros::reports
