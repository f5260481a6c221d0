/*
 * Keeps texts end to end in one buffer and records where each ends, so a text spans two
 * neighbouring offsets.
 */
#include "reports/pages/StringArena.h"

#include "reports/model/ReportErrors.h"

namespace kestros::reports {

StringArena::Id StringArena::add(std::string_view text) {
    if (bytes_.size() + text.size() > 0xfffffff0u || offsets_.size() >= kNone)
        throw ReportError("O relatório preparado passou do tamanho que comporta.");
    bytes_.append(text);
    offsets_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    // offsets_ starts as {0}, so the first add leaves two entries and returns 0.
    return static_cast<Id>(offsets_.size() - 2);
}

std::size_t StringArena::memoryBytes() const {
    return bytes_.capacity() + offsets_.capacity() * sizeof(std::uint32_t);
}

} // namespace kestros::reports
