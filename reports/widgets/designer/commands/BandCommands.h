/*
 * Undo commands for a report's bands: height, settings, adding and removing. Each holds a
 * reference to the document, which must outlive the undo stack, and the values needed to go both
 * ways. QUndoStack calls redo() when a command is pushed, so constructing one changes nothing in
 * the document.
 */
#pragma once

#include "reports/widgets/designer/DesignDocument.h"

#include <QUndoCommand>

#include <string>

namespace kestros::reports {

class BandHeightCommand : public QUndoCommand {
public:
    BandHeightCommand(DesignDocument& document, BandKind kind, double from, double to);
    void redo() override { document_.setBandHeight(kind_, to_); }
    void undo() override { document_.setBandHeight(kind_, from_); }

private:
    DesignDocument& document_;
    BandKind kind_;
    double from_;
    double to_;
};

// The settings that are applied together as one undo step. Equality compares all three fields, the
// height exactly, without tolerance.
struct BandSettings {
    std::string name;
    std::string dataAlias;
    double height = 0;
    friend bool operator==(const BandSettings&, const BandSettings&) = default;
};

class BandSettingsCommand : public QUndoCommand {
public:
    BandSettingsCommand(DesignDocument& document, BandKind kind, BandSettings from, BandSettings to);
    void redo() override { apply(to_); }
    void undo() override { apply(from_); }

private:
    void apply(const BandSettings& s);

    DesignDocument& document_;
    BandKind kind_;
    BandSettings from_;
    BandSettings to_;
};

// A new band, empty or with objects, in its place among the others.
class AddBandCommand : public QUndoCommand {
public:
    AddBandCommand(DesignDocument& document, Band band);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    // Stays here after redo(), which passes it to the document, so that it can be inserted again.
    Band band_;
};

// A band and its objects, put back where it stood when undone.
class RemoveBandCommand : public QUndoCommand {
public:
    RemoveBandCommand(DesignDocument& document, BandKind kind);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    Band band_;
    // Position among the bands before removal, read once in the constructor.
    int index_ = 0;
};

} // namespace kestros::reports
