#pragma once

#include "data/dataset/MemTable.h"

namespace kestros {

// Keeps a table's views detached for a scope, also when the scope fails; they
// hear once, at the end, whatever changed meanwhile.
class ControlsDisabled {
public:
    explicit ControlsDisabled(MemTable& table) : table_(table) { table_.disableControls(); }
    ~ControlsDisabled() { table_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    MemTable& table_;
};

} // namespace kestros
