#pragma once

namespace kestros {

// A view attached to an in-memory table (a grid model, a report band). The table
// calls it on the UI thread; while the table's controls are disabled it calls
// nothing and sends one dataChanged when they are enabled again.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    // Rows, order, filter or open state changed: everything shown may be stale.
    virtual void dataChanged() = 0;
    // Only the current row moved.
    virtual void currentChanged() = 0;
};

} // namespace kestros
