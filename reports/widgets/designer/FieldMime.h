#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>

class QMimeData;

namespace kestros::reports {

// A field of a data alias on its way from the field list to a band. It also
// carries its expression as plain text, so it can be dropped into a text box.
struct DraggedField {
    std::string alias;
    std::string field;
};

inline constexpr const char* kFieldMimeType = "application/x-kestros-report-field";

std::unique_ptr<QMimeData> fieldMimeData(const DraggedField& field);
std::optional<DraggedField> draggedField(const QMimeData* data);

} // namespace kestros::reports
