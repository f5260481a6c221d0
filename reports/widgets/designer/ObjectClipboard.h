#pragma once

#include "reports/widgets/designer/commands/ObjectListCommands.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace kestros::reports {

// Objects on the clipboard travel as a small model file: one band per kind
// they came from, and the styles they use, so that what is pasted into
// another designer looks as it did.
inline constexpr const char* kObjectsMimeType = "application/x-kestros-report-objects";

QByteArray copiedObjects(const Report& report, const std::vector<std::string>& names);

// The copied objects as they go into `target`: each into the band of the kind
// it came from, or into `fallback` when the target has none; renamed where
// the name is taken, and then moved down and right by `offset` so the copy
// shows beside the original; a style the target lacks is written into the
// object. Throws ModelFileError for bytes that are no copied objects.
std::vector<PlacedObject> pastedObjects(const Report& target, const QByteArray& copied, BandKind fallback,
                                        double offset);

} // namespace kestros::reports
